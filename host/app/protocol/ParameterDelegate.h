#pragma once

#include <QStyledItemDelegate>

#include <map>
#include <memory>

class PropertyEditorBase;
class QListWidgetItem;
class ProtocolDocument;
class ProtocolModel;

// Opens and closes the value cells of the parameter grid. Each opening makes a fresh editor through the factory
// (so no editor keeps choices from an earlier supporter value), lets it build the cell widget (CreateEditor, then
// UpdateEditorContents) and, when the user made a choice in it, takes the value back (UpdateValue) and commits it
// to the document.
class ParameterDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ParameterDelegate(ProtocolDocument& document, QObject* parent = nullptr);
    ~ParameterDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* widget, const QModelIndex& index) const override;
    void setModelData(QWidget* widget, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* widget, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private slots:
    // A choice made in a drop-down list or a dialog ends the edit; a check in a list only commits it.
    void OnChoiceMade();
    void OnItemChecked();
    void OnItemClicked(QListWidgetItem* item);
    // A dialog closed with the value it was given ends the edit without a commit.
    void OnClosedWithoutChoice();
    // Typing into a line is the user's choice of its text, which the view commits when the cell closes.
    void OnTextEdited();
    // The editor lives as long as its cell widget.
    void OnEditorDestroyed(QObject* widget);

private:
    struct OpenCell
    {
        std::unique_ptr<PropertyEditorBase> editor;
        int row = -1;
        bool shown = false;
        // The user chose a value, checked a row or typed: only then does closing the cell commit.
        bool chosen = false;
    };

    QWidget* CellWidgetOf(QObject* sender) const;
    void Commit(QWidget* widget, bool close);

    ProtocolDocument& m_document;
    ProtocolModel& m_model;
    mutable std::map<QObject*, OpenCell> m_open;
    mutable bool m_committing = false;
};
