#include "app/documents/OpenedFile.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/RowReasons.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MoleculeChoiceEditor.h"
#include "app/shell/UserQuestion.h"
#include "parameters/ParameterDialog.h"
#include "parameters/ParameterDialogEditLine.h"

#include "common/Path.h"
#include "common/SleepRecorder.h"
#include "common/URI.h"
#include "server/ProtocolRunner.h"
#include "widgets/FileDialog.h"

#include "PluginHost.h"
#include "TestSupport.h"
#include "WorkspaceCopy.h"

#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSettings>
#include <QTableView>
#include <QToolButton>
#include <QUndoStack>

#include <cerrno>
#include <memory>
#include <optional>

// Uses the real main window the way an impatient person would: seeded random keys, texts, clicks, dialog buttons,
// saves (some of them on a full disk), undo and redo. After every step the window must still be there, and the
// protocol file on disk must be whole and hold the last saved state (or, after a failed save, still the one
// before). A second soak opens and closes every cell's editor and every dialog without choosing anything, among
// values that no choice shows, and checks after every step that no value changed. QUILLON_SOAK_SEED and
// QUILLON_SOAK_STEPS run one longer soak of each kind instead of the short tables.

namespace {

const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);
const QStringList GridKeys = {"Tab",  "Shift+Tab", "Up",     "Down",      "Left",   "Right",  "F2",
                              "Return", "Enter", "Escape", "Space",  "F4",        "Alt+Down", "Home", "End",
                              "Ctrl+A", "Backspace", "Delete", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+S", "PgDown", "PgUp"};
// Mnemonics of the dialogs' buttons; on the main window they would open its menus.
const QStringList DialogKeys = {"Alt+O", "Alt+C", "Alt+S", "Alt+U", "Return", "Escape", "Space", "Tab", "F2"};
// Values set as a script would (committed as they are), many of them shown by no choice of their cell.
const QStringList OddValues = {"Retired drugs", "Gone group", "Gone feature", "Hinge,Closed query", "FOO 1 1",
                               "HYDROPHOBIC x 9", "HB_ACCEPTOR 2 1", "HYDROPHOBIC 1 3,HB_ACCEPTOR", "NEG_CHARGE 0 5",
                               "HB_DONOR 1", "CUSTOM_X", "HALOGEN_BOND 1 1", "Allosteric", "Natural products", "7",
                               "99999999999", "", " ", "a,,b"};
// How a cell is closed without a choice.
const QStringList CellClosings = {"click away", "Return", "Enter", "Escape", "Tab", "Shift+Tab"};
// How a value dialog is closed; only OK (by click or by Return) may store what the dialog composes.
const QStringList DialogClosings = {"OK", "Return", "Cancel", "Escape", "close"};

const QStringList Texts = {"1", "3", "0", "-2", "2.5", "10", "99999999999", "a,b", "\"quoted\"", "é漢字",
                           "", " ", "HB_ACCEPTOR 1 2", "Hinge", "x\ty"};

struct SoakCounts
{
    int steps = 0;
    int undoMoves = 0;
    int saves = 0;
    int failedSaves = 0;
    int dialogsOpened = 0;
    int messages = 0;
};

QWidget* VisibleDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog*>(widget) && !qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

int CloseMessageBoxes()
{
    int closed = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            box->close();
            ++closed;
        }
    }
    return closed;
}

// The bound rows' values as the file holds them: plain texts that every save writes as they are.
QMap<QString, QString> SavedBounds(const QByteArray& text)
{
    QMap<QString, QString> bounds;
    for (const QJsonValue& entry : QJsonDocument::fromJson(text)["parameters"].toArray()) {
        if (entry["type"].toString() == "BoundsType" && !bounds.contains(entry["name"].toString()))
            bounds.insert(entry["name"].toString(), entry["value"].toString());
    }
    return bounds;
}

QMap<QString, QString> Values(const ProtocolModel& model)
{
    QMap<QString, QString> values;
    for (int row = 0; row < model.rowCount(); ++row) {
        const Vesk::Parameter& parameter = model.GetParameter(row);
        values.insert(QString::fromStdWString(parameter.GetName()), QString::fromStdWString(parameter.GetValue()));
    }
    return values;
}

// What the row's message says OK in its dialog would store; nothing when the dialog keeps the value.
std::optional<QString> AnnouncedByOK(const QString& message)
{
    static const QRegularExpression announced(
        QStringLiteral("OK in the dialog stores (?:\"(.*)\"|an empty value) \\("));
    const QRegularExpressionMatch match = announced.match(message);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

struct ChoiceCounts
{
    int cellsClosed = 0;
    int dialogsClosed = 0;
    int announcedChanges = 0;
    int choices = 0;
    int scriptValues = 0;
    int undoMoves = 0;
};

}

class tst_AppSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomUseKeepsTheFileWhole_data();
    void randomUseKeepsTheFileWhole();
    void noValueChangesWithoutAChoice_data();
    void noValueChangesWithoutAChoice();

private:
    void Step(QRandomGenerator& random, SoakCounts& counts);
    void PressKey(const QString& key);
    void TypeText(const QString& text);
    void AnswerAhead(QRandomGenerator& random);
    QMap<QString, QString> ShownBounds() const;
    void OpenWindow(const QString& folder);
    // One step of the choice soak; what the values must be after it, given those before it.
    QMap<QString, QString> ChoiceStep(QRandomGenerator& random, ChoiceCounts& counts, QString& done);
    QWidget* OpenCell(int row);
    void CloseCell(QRandomGenerator& random, QString& done);
    QMap<QString, QString> CloseDialog(QRandomGenerator& random, ChoiceCounts& counts, QString& done);

    Common::SleepRecorder m_sleeps{[](unsigned long) { Vesk::ProtocolRunner::Instance().WaitForIdle(10000); }};
    QTemporaryDir m_settings;
    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<MainWindow> m_window;
};

void tst_AppSoak::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    m_host = std::make_unique<PluginHost>();
    QVERIFY2(m_host->Loaded(), qPrintable(m_host->ErrorText()));
}

void tst_AppSoak::cleanupTestCase()
{
    m_window.reset();
    m_host.reset();
}

void tst_AppSoak::randomUseKeepsTheFileWhole_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    const int longSteps = qEnvironmentVariableIntValue("QUILLON_SOAK_STEPS");
    if (longSteps > 0) {
        QTest::newRow("long") << quint32(qEnvironmentVariableIntValue("QUILLON_SOAK_SEED")) << longSteps;
        return;
    }
    QTest::newRow("seed 1") << quint32(1) << 300;
    QTest::newRow("seed 2") << quint32(2) << 300;
}

void tst_AppSoak::randomUseKeepsTheFileWhole()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    // A cell committed or closed twice is a cell the grid no longer holds.
    QTest::failOnWarning(QRegularExpression("called with an editor that does not belong to this view"));
    QTemporaryDir folder;
    QVERIFY(CopyFolder(SampleWorkspace, folder.path()));
    const QString file = folder.filePath("protocol.json");
    m_window = std::make_unique<MainWindow>(m_host->Application(), WorkspaceLoader::Load(folder.path()));
    m_host->Application().WaitUntilFilesIndexed();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    QRandomGenerator random(seed);
    SoakCounts counts;
    QByteArray lastSaved = ReadFile(file);
    for (int step = 0; step < steps; ++step) {
        const QString where = QStringLiteral("seed %1, step %2").arg(seed).arg(step);
        Step(random, counts);
        QVERIFY2(m_window && m_window->isVisible(), qPrintable(where));
        const QByteArray onDisk = ReadFile(file);
        QVERIFY2(QJsonDocument::fromJson(onDisk).isObject(), qPrintable(where));
        if (onDisk == lastSaved)
            continue;
        // Only a save changes the file, and it leaves nothing unsaved: the file holds what the grid shows.
        QVERIFY2(!m_window->Document().IsModified(), qPrintable(where));
        QCOMPARE(SavedBounds(onDisk), ShownBounds());
        lastSaved = onDisk;
        ++counts.saves;
    }
    qInfo("seed %u: %d steps, %d moved the undo history, %d saves changed the file, %d saves failed on a full disk, "
          "%d dialogs opened, %d messages closed",
          seed, counts.steps, counts.undoMoves, counts.saves, counts.failedSaves, counts.dialogsOpened,
          counts.messages);
    CloseMessageBoxes();
    while (QWidget* dialog = VisibleDialog())
        dialog->close();
    m_host->Application().WaitUntilFilesIndexed();
    m_window.reset();
    FileDialog::ResetAnswers();
}

void tst_AppSoak::noValueChangesWithoutAChoice_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    const int longSteps = qEnvironmentVariableIntValue("QUILLON_SOAK_STEPS");
    if (longSteps > 0) {
        QTest::newRow("long") << quint32(qEnvironmentVariableIntValue("QUILLON_SOAK_SEED")) << longSteps;
        return;
    }
    QTest::newRow("seed 1") << quint32(1) << 120;
    QTest::newRow("seed 2") << quint32(2) << 120;
}

void tst_AppSoak::noValueChangesWithoutAChoice()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    QTest::failOnWarning(QRegularExpression("called with an editor that does not belong to this view"));
    QTemporaryDir folder;
    QVERIFY(CopyFolder(SampleWorkspace, folder.path()));
    OpenWindow(folder.path());
    // A file chosen by Browse... would be a choice; every file dialog is cancelled.
    FileDialog::ResetAnswers();
    QRandomGenerator random(seed);
    ChoiceCounts counts;
    QStringList log;
    for (int step = 0; step < steps; ++step) {
        QString done;
        const QMap<QString, QString> expected = ChoiceStep(random, counts, done);
        QCoreApplication::processEvents();
        log << QStringLiteral("%1: %2").arg(step).arg(done);
        const QMap<QString, QString> values = Values(m_window->Model());
        for (auto value = expected.cbegin(); value != expected.cend(); ++value) {
            QVERIFY2(values.value(value.key()) == value.value(),
                     qPrintable(QStringLiteral("seed %1: \"%2\" is \"%3\", expected \"%4\" after\n%5")
                                    .arg(seed)
                                    .arg(value.key(), values.value(value.key()), value.value(),
                                         log.mid(qMax(0, step - 8)).join('\n'))));
        }
    }
    qInfo("seed %u: %d steps, %d cells and %d dialogs closed without a choice (%d OKs stored an announced change), "
          "%d choices, %d values set as a script would, %d undo or redo",
          seed, steps, counts.cellsClosed, counts.dialogsClosed, counts.announcedChanges, counts.choices,
          counts.scriptValues, counts.undoMoves);
    while (QWidget* dialog = VisibleDialog())
        dialog->close();
    CloseMessageBoxes();
    m_host->Application().WaitUntilFilesIndexed();
    m_window.reset();
    FileDialog::ResetAnswers();
}

void tst_AppSoak::OpenWindow(const QString& folder)
{
    m_window = std::make_unique<MainWindow>(m_host->Application(), WorkspaceLoader::Load(folder));
    m_host->Application().WaitUntilFilesIndexed();
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

QMap<QString, QString> tst_AppSoak::ChoiceStep(QRandomGenerator& random, ChoiceCounts& counts, QString& done)
{
    if (!QApplication::activeWindow())
        m_window->activateWindow();
    if (FileDialog::PendingAnswers() == 0)
        FileDialog::AnswerCancelled();
    ProtocolModel& model = m_window->Model();
    ProtocolDocument& document = m_window->Document();
    const int row = random.bounded(model.rowCount());
    const QString name = QString::fromStdWString(model.GetParameter(row).GetName());
    QMap<QString, QString> before = Values(model);
    const int kind = random.bounded(10);
    if (kind < 5) {
        // Open the cell and close it without a choice; a dialog cell sometimes opens its dialog first.
        QWidget* cell = OpenCell(row);
        done = QStringLiteral("opened \"%1\" (%2)").arg(name, cell ? cell->metaObject()->className() : "no editor");
        auto* line = qobject_cast<ParameterDialogEditLine*>(cell);
        if (line && random.bounded(2)) {
            m_window->Reasons().Recompute();
            const std::optional<QString> announced =
                AnnouncedByOK(model.index(row, ProtocolModel::MessageColumn).data().toString());
            QTest::mouseClick(line->Button(), Qt::LeftButton);
            if (!line->GetDialog() || !line->GetDialog()->isVisible())
                return before;
            const QMap<QString, QString> after = CloseDialog(random, counts, done);
            if (after.value(name) != before.value(name)) {
                // Only an untouched OK stores anything, and only what the row announced.
                if (!announced || *announced != after.value(name))
                    return before;
                ++counts.announcedChanges;
                return after;
            }
        }
        if (cell) {
            CloseCell(random, done);
            ++counts.cellsClosed;
        }
        return before;
    }
    if (kind < 7) {
        // A choice in a drop-down: the value becomes the entry chosen, and its dependents follow.
        auto* combo = qobject_cast<QComboBox*>(OpenCell(row));
        if (!combo || combo->count() == 0)
            return before;
        const int index = random.bounded(combo->count());
        const QString entry = combo->itemText(index);
        done = QStringLiteral("chose \"%1\" in \"%2\"").arg(entry, name);
        if (entry.trimmed().isEmpty() || entry == "Browse...") {
            CloseCell(random, done);
            return before;
        }
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        // "Open File…" asks for a file first; the cancelled dialog is no choice.
        if (entry == MoleculeChoiceEditor::OpenFileChoice)
            return before;
        ++counts.choices;
        QMap<QString, QString> after = Values(model);
        after[name] = entry;
        return after;
    }
    if (kind < 9) {
        const QString text = OddValues.at(random.bounded(OddValues.size()));
        done = QStringLiteral("set \"%1\" to \"%2\"").arg(name, text);
        QString error;
        document.ApplyText(name, text, error);
        ++counts.scriptValues;
        return Values(model);
    }
    if (random.bounded(2))
        document.UndoStack()->undo();
    else
        document.UndoStack()->redo();
    done = QStringLiteral("undo or redo");
    ++counts.undoMoves;
    return Values(model);
}

QWidget* tst_AppSoak::OpenCell(int row)
{
    QTableView* grid = m_window->Grid();
    const QModelIndex index = m_window->Model().index(row, ProtocolModel::ValueColumn);
    grid->scrollTo(index);
    const QPoint centre = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
    return grid->indexWidget(index);
}

void tst_AppSoak::CloseCell(QRandomGenerator& random, QString& done)
{
    const QString closing = CellClosings.at(random.bounded(CellClosings.size()));
    done += QStringLiteral(", closed by %1").arg(closing);
    if (closing == "click away") {
        QTableView* grid = m_window->Grid();
        const QModelIndex elsewhere =
            m_window->Model().index(random.bounded(m_window->Model().rowCount()), ProtocolModel::NameColumn);
        grid->scrollTo(elsewhere);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(elsewhere).center());
        return;
    }
    PressKey(closing);
}

QMap<QString, QString> tst_AppSoak::CloseDialog(QRandomGenerator& random, ChoiceCounts& counts, QString& done)
{
    QWidget* dialog = VisibleDialog();
    const QString closing = DialogClosings.at(random.bounded(DialogClosings.size()));
    done += QStringLiteral(", dialog closed by %1").arg(closing);
    ++counts.dialogsClosed;
    if (closing == "OK" || closing == "Cancel") {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text() == "&" + closing)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    } else if (closing == "close") {
        dialog->close();
    } else {
        PressKey(closing);
    }
    QCoreApplication::processEvents();
    const QMap<QString, QString> after = Values(m_window->Model());
    // A dialog that keeps Escape (or Return in a text) open is cancelled now; that changes nothing either.
    if (QWidget* open = VisibleDialog()) {
        for (QAbstractButton* button : open->findChildren<QAbstractButton*>()) {
            if (button->text() == "&Cancel")
                QTest::mouseClick(button, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
    }
    return after;
}

void tst_AppSoak::Step(QRandomGenerator& random, SoakCounts& counts)
{
    ++counts.steps;
    AnswerAhead(random);
    // A closed dialog leaves no window active here; a window manager would activate the main window again.
    if (!QApplication::activeWindow())
        m_window->activateWindow();
    QTableView* grid = m_window->Grid();
    const bool inDialog = VisibleDialog() != nullptr;
    const QStringList& keys = inDialog ? DialogKeys : GridKeys;
    const int undoIndex = m_window->Document().UndoStack()->index();
    switch (random.bounded(inDialog ? 4 : 10)) {
    case 0:
        PressKey(keys.at(random.bounded(keys.size())));
        break;
    case 1:
        TypeText(Texts.at(random.bounded(Texts.size())));
        break;
    case 2:
        if (QWidget* dialog = VisibleDialog()) {
            const QList<QAbstractButton*> buttons = dialog->findChildren<QAbstractButton*>();
            if (!buttons.isEmpty()) {
                QAbstractButton* button = buttons.at(random.bounded(buttons.size()));
                if (button->isVisible() && button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        break;
    case 3:
        counts.messages += CloseMessageBoxes();
        break;
    case 4:
    case 5: {
        // Mostly the value cells, which open editors.
        const int column = random.bounded(3) ? int(ProtocolModel::ValueColumn)
                                             : random.bounded(int(ProtocolModel::ColumnCount));
        const QModelIndex index = m_window->Model().index(random.bounded(m_window->Model().rowCount()), column);
        grid->scrollTo(index);
        const QPoint centre = grid->visualRect(index).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
        if (random.bounded(3))
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        break;
    }
    case 8:
        // The "..." of an open dialog cell.
        if (auto* line = qobject_cast<ParameterDialogEditLine*>(grid->indexWidget(grid->currentIndex())))
            QTest::mouseClick(line->Button(), Qt::LeftButton);
        break;
    case 9:
        TypeText(Texts.at(random.bounded(Texts.size())));
        PressKey(QStringLiteral("Return"));
        break;
    case 6:
        if (random.bounded(3) == 0) {
            // A step before the rename, so that the file stays as it was.
            const auto step = static_cast<FileReplacer::Step>(random.bounded(int(FileReplacer::Step::Rename) + 1));
            m_window->Document().Writer().InjectFailure(step, ENOSPC);
            ++counts.failedSaves;
        }
        m_window->findChild<QAction*>("saveAction")->trigger();
        m_window->Document().Writer().ClearFailure();
        break;
    case 7: {
        QWidget* area = m_window->MoleculeArea()->viewport();
        const QPoint point(random.bounded(qMax(1, area->width())), random.bounded(qMax(1, area->height())));
        QTest::mouseClick(area, Qt::LeftButton, {}, point);
        break;
    }
    }
    QCoreApplication::processEvents();
    if (!inDialog && VisibleDialog())
        ++counts.dialogsOpened;
    if (m_window->Document().UndoStack()->index() != undoIndex)
        ++counts.undoMoves;
}

void tst_AppSoak::TypeText(const QString& text)
{
    // Character by character to whatever has the focus then: a tab moves it on.
    for (const QChar character : text) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
        if (character.unicode() < 0x80)
            QTest::keyClick(target, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

void tst_AppSoak::PressKey(const QString& key)
{
    const QKeyCombination combination = QKeySequence::fromString(key)[0];
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
}

// No file dialog or question may wait for a person: each finds an answer queued.
void tst_AppSoak::AnswerAhead(QRandomGenerator& random)
{
    if (FileDialog::PendingAnswers() == 0) {
        const QString pocket = SampleWorkspace + "/queries/Pocket.chm";
        switch (random.bounded(3)) {
        case 0:
            FileDialog::AnswerCancelled();
            break;
        case 1:
            FileDialog::AnswerAccepted({URIFromPath(Path(pocket.toStdWString(), std::wstring()), "file")});
            break;
        default:
            FileDialog::AnswerWithFailure(L"The folder cannot be listed.");
            break;
        }
    }
    if (m_window->Questions().PendingAnswers() == 0)
        m_window->Questions().QueueAnswer(static_cast<UserQuestion::Answer>(random.bounded(3)));
}

QMap<QString, QString> tst_AppSoak::ShownBounds() const
{
    QMap<QString, QString> bounds;
    const ProtocolModel& model = m_window->Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const Vesk::Parameter& parameter = model.GetParameter(row);
        if (parameter.GetType().GetDatasetSupportersType() == L"BoundsType")
            bounds.insert(QString::fromStdWString(parameter.GetName()), QString::fromStdWString(parameter.GetValue()));
    }
    return bounds;
}

QTEST_MAIN(tst_AppSoak)
#include "tst_app_soak.moc"
