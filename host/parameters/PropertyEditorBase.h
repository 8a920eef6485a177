#pragma once

#include "parameters/ParameterData.h"
#include "parameters/ParameterType.h"

#include <QStringList>
#include <QVariant>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class ParameterDialog;
class QObject;
class QStyleOptionViewItem;
class QWidget;

namespace Orra {
class IApplication;
}
namespace Vesk {
class Parameter;
}

// Common base of the parameter grid's cell editors. The host owns every editor; the grid creates one through
// the factory's creator each time a cell opens.
class ORRAHOST_EXPORT PropertyEditorBase
{
public:
    PropertyEditorBase();
    PropertyEditorBase(const ParameterType& type, const QVariant& value);
    virtual ~PropertyEditorBase();

    virtual bool SupportsParameterType(const ParameterType& type) = 0;
    virtual QVariant GetValue() const;
    virtual void SetValue(const QVariant& value);
    virtual QString ToString() const;
    virtual void SetSupporterData(const std::vector<Vesk::ParameterData>& supporterData);
    virtual const std::vector<Vesk::ParameterData>& GetSupporterData() const;
    virtual void SetItems(const QStringList& items);
    // The per-choice data of the choice list (the choices themselves by default).
    virtual const QStringList& GetItems() const;
    virtual void SetHostTextA(const std::wstring& text);
    virtual const std::wstring& GetHostTextA() const;
    virtual void SetParameter(const Vesk::Parameter* parameter);
    virtual const Vesk::Parameter* GetParameter() const;
    // True when value (and secondText) hold the value the host is to take.
    virtual bool GetDefaultValue(std::wstring& value, std::wstring& secondText) = 0;
    // The cell widget, owned by parent; null when the editor offers none. When receiver and member are given,
    // the widget's commit signal is connected to them.
    virtual QWidget* CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                  const QStyleOptionViewItem& option) = 0;
    // A dialog for the value, or an empty pointer when the editor has none.
    virtual boost::shared_ptr<ParameterDialog> CreateParameterDialog(Orra::IApplication* application, QWidget* parent,
                                                                     const ParameterType& type, const QString& value,
                                                                     const std::vector<Vesk::ParameterData>& supporterData,
                                                                     const std::wstring& title,
                                                                     const std::wstring& helpTopic);
    virtual void UpdateEditorContents(QWidget* editor);
    virtual void UpdateValue(QWidget* editor);
    virtual void SetMultiSelect(bool multiSelect);
    virtual bool IsMultiSelect() const;
    virtual void SetTitleName(QVariant title);
    virtual bool ResolveValue(const std::wstring& current, std::wstring& secondText, std::wstring& value);
    virtual void SetErrorText(const std::wstring& errorText);
    virtual const std::wstring& GetErrorText() const;
    virtual bool IsValid() const;
    virtual void SetHostTextB(const std::wstring& text);
    virtual const std::wstring& GetHostTextB() const;
    virtual bool IsAvailable() const;

    // The data kept with the current selection (the origin marker dependants read).
    const std::wstring& GetSelectionData() const;
    const QVariant& GetTitleName() const;

protected:
    const QStringList& GetChoices() const;

    ParameterType m_type;
    std::wstring m_selectionData;

private:
    QVariant m_value;
    std::vector<Vesk::ParameterData> m_supporterData;
    QStringList m_items;
    std::wstring m_hostTextA;
    std::wstring m_hostTextB;
    const Vesk::Parameter* m_parameter = nullptr;
    std::wstring m_errorText;
    bool m_multiSelect = false;
    QVariant m_titleName;
};
