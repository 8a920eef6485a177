#pragma once

#include "parameters/Parameter.h"
#include "parameters/ParameterData.h"

#include <QAbstractTableModel>
#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

// The parameters of the loaded protocol, one row each: name, value text, type and the message column, which shows
// the editor's error text followed by the host's reason why the row's value or cell cannot be used. A value is
// editable when a registered editor creator supports the parameter's type; otherwise it is shown
// read-only.
class ProtocolModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, ValueColumn, TypeColumn, MessageColumn, ColumnCount };

    explicit ProtocolModel(QObject* parent = nullptr);
    ~ProtocolModel() override;

    // Replaces all rows. Editability is decided now, from the creators registered with the editor factory.
    void SetParameters(const std::vector<Vesk::Parameter>& parameters);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row's parameter; its address stays valid until the next SetParameters.
    const Vesk::Parameter& GetParameter(int row) const;
    bool IsEditable(int row) const;
    const std::wstring& GetErrorText(int row) const;
    // -1 when no parameter has that name.
    int FindRow(const std::wstring& name) const;
    // One record per parameter the row depends on, in the protocol's order: value text, name, selection data
    // (the origin marker). A name the protocol does not define gives an empty record. A query file named by a
    // relative path is given as it lies in the base directory, so that the editors never read it from the folder
    // the host was started in.
    std::vector<Vesk::ParameterData> GetSupporterData(int row) const;
    void SetBaseDirectory(const QString& directory);

    void StoreValue(int row, const std::wstring& value, const std::wstring& selectionData);
    void SetErrorText(int row, const std::wstring& errorText);
    // What loading had to say about the row's value as the file holds it (converted, or not readable); shown after
    // the error text. blocksSave: the file's value could not be read, so writing the row would replace it.
    void SetLoadNote(int row, const std::wstring& note, bool blocksSave);
    const std::wstring& GetLoadNote(int row) const;
    bool BlocksSave(int row) const;
    // Whether the row's value was given, by the protocol file or by the user: such a value is written even when
    // empty, while one never given is left out so that loading supplies the default again.
    void SetGiven(int row, bool given);
    bool IsGiven(int row) const;
    // The host's own explanation for the row (see RowReasons); empty when there is none. Setting the text the row
    // already has changes nothing and emits nothing.
    void SetReason(int row, const std::wstring& reason);
    // What the message column shows: the error text, the load note and the reason, joined by "; ".
    QString MessageText(int row) const;

private:
    struct Row
    {
        Vesk::Parameter parameter;
        std::wstring errorText;
        std::wstring reason;
        std::wstring loadNote;
        bool blocksSave = false;
        bool given = false;
        bool editable = false;
    };

    void EmitRowChanged(int row);

    std::vector<Row> m_rows;
    QString m_baseDirectory;
    // Name to row, so that finding supporters stays cheap in protocols of thousands of parameters. A name given
    // twice maps to its first row.
    std::unordered_map<std::wstring, int> m_rowOfName;
};
