/*
 * Qt Test cases for the parameter-editing classes: a PEList editor that builds a combo box or a
 * checkable list, the PropertyEditorFactory singleton choosing a creator, and
 * ParameterDialogEditLine opening a ParameterDialog and taking its value. The anonymous namespace
 * supplies a concrete list editor, a variant whose item data differs from its texts, a creator for
 * it, and a dialog that records each LoadValue argument and ends itself through Finish. Widgets
 * are built under a stack QWidget parent, so Qt parent ownership deletes them at the end of each
 * test. The edit line receives its dialog as a boost::shared_ptr through SetDialog, and the last
 * test checks that the dialog is gone once the line is deleted and the test's own pointer is
 * released.
 */
#include "parameters/PEList.h"
#include "parameters/ParameterDialog.h"
#include "parameters/ParameterDialogEditLine.h"
#include "parameters/PropertyEditorCreatorBase.h"
#include "parameters/PropertyEditorFactory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QtTest>

#include <boost/make_shared.hpp>

#include <memory>

namespace {

// Smallest concrete PEList, fixed to the "ChoiceType" parameter type; the tests show that
// single-select builds a QComboBox and multi-select builds a QListWidget.
class ChoiceEditor : public PEList
{
public:
    // Items and the select mode are set here, before any CreateEditor call, so the widget kind is
    // fixed by multi.
    ChoiceEditor(const QVariant& value, const QStringList& choices, bool multi)
        : PEList(ParameterType(L"ChoiceType"), value, false)
    {
        SetItems(choices);
        SetMultiSelect(multi);
    }
    bool SupportsParameterType(const ParameterType& type) override
    {
        // Exact comparison of the whole text, so "choicetype" does not match; the factory test
        // relies on this.
        return type.GetDatasetSupportersType() == L"ChoiceType";
    }
    // Offers no default and leaves both arguments untouched.
    bool GetDefaultValue(std::wstring&, std::wstring&) override { return false; }
};

// Data differs from the choice texts, as an editor overriding GetItems provides it.
class DataEditor : public ChoiceEditor
{
public:
    using ChoiceEditor::ChoiceEditor;
    // CreateEditor takes each row's text from the choices and its Qt::UserRole data from this
    // list; when this list is shorter, the extra rows carry no data.
    const QStringList& GetItems() const override { return m_data; }
    QStringList m_data;
};

// Creator for ChoiceEditor; the caller owns what Create returns, and the factory test holds it in
// a unique_ptr.
class ChoiceCreator : public PropertyEditorCreatorBase
{
public:
    PropertyEditorBase* Create(const ParameterType&, const QVariant& value) override
    {
        // The type is ignored; only the value is carried into the new editor.
        return new ChoiceEditor(value, {}, false);
    }
    // A temporary editor answers, so the creator and its editors can never disagree on which types
    // match.
    bool Supports(const ParameterType& type) override { return ChoiceEditor({}, {}, false).SupportsParameterType(type); }
};

// Records what the base hands to LoadValue; OK and Cancel end the dialog the way value dialogs do.
class EchoDialog : public ParameterDialog
{
public:
    // The parent is the edit line in every test, so Qt parent ownership ties the dialog to the
    // line.
    explicit EchoDialog(QWidget* parent)
        : ParameterDialog(L"topic.html", L"Echo", parent, ParameterType(L"ChoiceType"), QString(), {})
    {
    }
    bool LoadValue(std::wstring value) override
    {
        // Records each value the base passes in, so a test can check what was loaded and how many
        // times.
        loaded << QString::fromStdWString(value);
        return true;
    }
    // Stores the value on OK and sets the cancel flag otherwise, then closes the dialog. The tests
    // then expect isVisible() to be false.
    void Finish(bool ok, const QString& value)
    {
        if (ok)
            m_value = value;
        else
            m_cancelled = true;
        close();
        setAttribute(Qt::WA_WState_Hidden);
    }
    QStringList loaded;
};

}

class tst_Parameters : public QObject
{
    Q_OBJECT

private slots:
    void singleSelectShowsComboWithData();
    void multiSelect_data();
    void multiSelect();
    void factoryChoosesSupportingCreator();
    void editLineTakesValueUnlessCancelled_data();
    void editLineTakesValueUnlessCancelled();
    void dialogLoadsValueEachTimeItIsShown();
    void editLineOwnsDialogSafely();

private:
    // Default-constructed and passed to every CreateEditor and edit line; no test depends on its
    // contents.
    QStyleOptionViewItem m_option;
};

void tst_Parameters::singleSelectShowsComboWithData()
{
    // The value "b" must select row 1. The data list has two entries for three choices, so row 2
    // has no UserRole data.
    DataEditor editor(QVariant(QStringLiteral("b")), {"a", "b", "c"}, false);
    editor.m_data = QStringList{"da", "db"};
    QWidget parent;
    auto* combo = qobject_cast<QComboBox*>(editor.CreateEditor(&parent, nullptr, nullptr, m_option));
    QVERIFY(combo);
    QCOMPARE(combo->parentWidget(), &parent);
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), QStringLiteral("b"));
    QCOMPARE(combo->itemData(1, Qt::UserRole).toString(), QStringLiteral("db"));
    QVERIFY(!combo->itemData(2, Qt::UserRole).isValid());

    // Row 2 has no data, yet UpdateValue stores "c", which is that row's text.
    combo->setCurrentIndex(2);
    editor.UpdateValue(combo);
    QCOMPARE(editor.GetValue().toString(), QStringLiteral("c"));
}

// Value is comma-separated and toggle lists the rows whose check state is flipped. Example: "c,a"
// checks rows 2 and 0, and the result "a,c" follows row order, not value order. The unknown "x"
// checks nothing and gives "".
void tst_Parameters::multiSelect_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("toggle");
    QTest::addColumn<bool>("hideFirst");
    QTest::addColumn<QString>("expected");
    QTest::newRow("value checks its rows") << "c,a" << QList<int>{} << false << "a,c";
    QTest::newRow("rows join in row order") << "" << QList<int>{2, 0} << false << "a,c";
    QTest::newRow("unchecking leaves the rest") << "a,b" << QList<int>{0} << false << "b";
    QTest::newRow("hidden rows are skipped") << "a,b" << QList<int>{} << true << "b";
    QTest::newRow("nothing checked is empty") << "x" << QList<int>{} << false << "";
}

void tst_Parameters::multiSelect()
{
    QFETCH(QString, value);
    QFETCH(QList<int>, toggle);
    QFETCH(bool, hideFirst);
    QFETCH(QString, expected);

    DataEditor editor(QVariant(value), {"a", "b", "c"}, true);
    editor.m_data = QStringList{"da", "db", "dc"};
    QWidget parent;
    auto* list = qobject_cast<QListWidget*>(editor.CreateEditor(&parent, nullptr, nullptr, m_option));
    QVERIFY(list);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->data(Qt::UserRole).toString(), QStringLiteral("dc"));
    QVERIFY(list->item(0)->flags() & Qt::ItemIsUserCheckable);
    // Flips rather than sets, so a toggled row that the value already checked ends unchecked.
    for (int row : toggle) {
        QListWidgetItem* item = list->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // Runs in every row; when hideFirst is false, setHidden(false) leaves row 0 as it was.
    list->item(0)->setHidden(hideFirst);
    editor.UpdateValue(list);
    QCOMPARE(editor.GetValue().toString(), expected);
}

void tst_Parameters::factoryChoosesSupportingCreator()
{
    // The factory is a process-wide singleton, so creator counts are measured against a value read
    // just before.
    PropertyEditorFactory& factory = PropertyEditorFactory::GetInstance();
    QVERIFY(!factory.Register(nullptr));
    // No registered creator supports "ChoiceType" yet, so CreateEditor must return null instead of
    // an editor.
    QVERIFY(!factory.CreateEditor(ParameterType(L"ChoiceType"), QVariant()));
    const std::size_t before = factory.GetCreatorCount();
    QVERIFY(factory.Register(new ChoiceCreator));
    QCOMPARE(factory.GetCreatorCount(), before + 1);
    // The caller owns the returned editor, and the value 7 reaches it unchanged through
    // ChoiceCreator::Create.
    std::unique_ptr<PropertyEditorBase> editor(factory.CreateEditor(ParameterType(L"ChoiceType"), QVariant(7)));
    QVERIFY(editor);
    QCOMPARE(editor->GetValue().toInt(), 7);
    QVERIFY(!factory.FindCreator(ParameterType(L"choicetype")));
}

// opening names the way the dialog is opened, closing names how it is ended, and commits is the
// expected number of valueCommitted emissions.
void tst_Parameters::editLineTakesValueUnlessCancelled_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("commits");
    QTest::newRow("OK takes the dialog value") << "button" << "ok" << "new" << 1;
    QTest::newRow("Cancel keeps the line") << "button" << "cancel" << "old" << 0;
    QTest::newRow("F4 opens, OK takes the value") << "F4" << "ok" << "new" << 1;
    QTest::newRow("Alt+Down opens, Escape cancels") << "Alt+Down" << "escape" << "old" << 0;
    // Closed neither by OK nor by Cancel, the dialog hands back the text it was given: no choice, no commit.
    QTest::newRow("window closed") << "button" << "close" << "old" << 0;
    // OK with the text the line already holds counts as no change: no commit, and
    // closedWithoutChange is emitted.
    QTest::newRow("OK without a change") << "button" << "ok unchanged" << "old" << 0;
}

void tst_Parameters::editLineTakesValueUnlessCancelled()
{
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    QFETCH(QString, expected);
    QFETCH(int, commits);

    QWidget parent;
    // The last argument is true here and false in the reload test. These tests do not show what it
    // changes.
    auto* line = new ParameterDialogEditLine(&parent, m_option, QStringLiteral("old"), true);
    auto dialog = boost::make_shared<EchoDialog>(line);
    line->SetDialog(dialog);
    // Spies on both outcome signals, so each row checks that exactly the expected one fired.
    QSignalSpy committed(line, &ParameterDialogEditLine::valueCommitted);
    QSignalSpy unchanged(line, &ParameterDialogEditLine::closedWithoutChange);

    if (opening == "button")
        QTest::mouseClick(line->Button(), Qt::LeftButton);
    else if (opening == "F4")
        QTest::keyClick(line->LineEdit(), Qt::Key_F4);
    else
        QTest::keyClick(line->LineEdit(), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(dialog->isVisible());
    // Showing the dialog must pass the line's current text to LoadValue exactly once.
    QCOMPARE(dialog->loaded, QStringList{"old"});
    if (closing == "escape")
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else if (closing == "close")
        dialog->close();
    else
        dialog->Finish(closing.startsWith("ok"), closing == "ok" ? QStringLiteral("new") : QStringLiteral("old"));

    QVERIFY(!dialog->isVisible());
    QCOMPARE(line->GetText(), expected);
    QCOMPARE(committed.count(), commits);
    // Only a plain window close and an unchanged OK emit closedWithoutChange. Cancel and Escape
    // emit neither signal.
    QCOMPARE(unchanged.count(), closing == "close" || closing == "ok unchanged" ? 1 : 0);
}

void tst_Parameters::dialogLoadsValueEachTimeItIsShown()
{
    QWidget parent;
    auto* line = new ParameterDialogEditLine(&parent, m_option, QStringLiteral("v1"), false);
    auto dialog = boost::make_shared<EchoDialog>(line);
    line->SetDialog(dialog);

    // The first opening loads the initial text "v1" and ends with Cancel.
    line->OpenDialog();
    dialog->Finish(false, QString());
    line->LineEdit()->setText(QStringLiteral("typed"));
    // The second opening must load the text typed since, and the cancel flag from the first Finish
    // must not survive the reopening.
    line->OpenDialog();
    QVERIFY(!dialog->IsCancelled());
    dialog->Finish(true, QStringLiteral("v2"));

    QCOMPARE(dialog->loaded, (QStringList{"v1", "typed"}));
    QCOMPARE(line->GetText(), QStringLiteral("v2"));
}

void tst_Parameters::editLineOwnsDialogSafely()
{
    QPointer<EchoDialog> watched;
    {
        // No parent, so only the explicit delete below ends the line.
        auto* line = new ParameterDialogEditLine(nullptr, m_option, QString(), true);
        auto dialog = boost::make_shared<EchoDialog>(line);
        watched = dialog.get();
        line->SetDialog(dialog);
        // The test drops its own shared reference first, so the line's copy is the last one left
        // when the line is deleted.
        dialog.reset();
        delete line;
    }
    // QPointer turns null when its QObject is destroyed, so this proves the dialog did not outlive
    // the line.
    QVERIFY(watched.isNull());
}

QTEST_MAIN(tst_Parameters)
#include "tst_parameters.moc"
