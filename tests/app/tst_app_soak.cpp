#include "app/documents/MoleculeLoader.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PluginLoader.h"
#include "app/shell/UserQuestion.h"
#include "parameters/ParameterDialogEditLine.h"

#include "common/Path.h"
#include "common/SleepRecorder.h"
#include "common/URI.h"
#include "server/ProtocolRunner.h"
#include "widgets/FileDialog.h"

#include "WorkspaceCopy.h"

#include <QtTest>

#include <QAbstractButton>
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

#include <memory>

// Uses the real main window the way an impatient person would: seeded random keys, texts, clicks, dialog buttons,
// saves (some of them on a full disk), undo and redo. After every step the window must still be there, and the
// protocol file on disk must be whole and hold the last saved state (or, after a failed save, still the one
// before). QUILLON_SOAK_SEED and QUILLON_SOAK_STEPS run one longer soak instead of the short table.

namespace {

const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);
const QStringList GridKeys = {"Tab",  "Shift+Tab", "Up",     "Down",      "Left",   "Right",  "F2",
                              "Return", "Enter", "Escape", "Space",  "F4",        "Alt+Down", "Home", "End",
                              "Ctrl+A", "Backspace", "Delete", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+S", "PgDown", "PgUp"};
// Mnemonics of the dialogs' buttons; on the main window they would open its menus.
const QStringList DialogKeys = {"Alt+O", "Alt+C", "Alt+S", "Alt+U", "Return", "Escape", "Space", "Tab", "F2"};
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

}

class tst_AppSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomUseKeepsTheFileWhole_data();
    void randomUseKeepsTheFileWhole();

private:
    void Step(QRandomGenerator& random, SoakCounts& counts);
    void PressKey(const QString& key);
    void TypeText(const QString& text);
    void AnswerAhead(QRandomGenerator& random);
    QMap<QString, QString> ShownBounds() const;

    Common::SleepRecorder m_sleeps{[](unsigned long) { Vesk::ProtocolRunner::Instance().WaitForIdle(10000); }};
    QTemporaryDir m_settings;
    std::unique_ptr<HostApplication> m_application;
    std::unique_ptr<PluginLoader> m_plugin;
    std::unique_ptr<MainWindow> m_window;
};

void tst_AppSoak::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    m_application = std::make_unique<HostApplication>(QStringLiteral(ORRA_HELP_FOLDER));
    m_plugin = std::make_unique<PluginLoader>();
    QVERIFY2(m_plugin->Load(QStringLiteral(PLUGIN_PATH), *m_application), qPrintable(m_plugin->ErrorText()));
}

void tst_AppSoak::cleanupTestCase()
{
    m_window.reset();
    m_plugin.reset();
    m_application.reset();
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
    m_window = std::make_unique<MainWindow>(*m_application, WorkspaceLoader::Load(folder.path()));
    MoleculeLoader::WaitForAll();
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
    MoleculeLoader::WaitForAll();
    m_window.reset();
    FileDialog::ResetAnswers();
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
            m_window->Document().Writer().InjectFailure(random.bounded(400), QStringLiteral("No space left on device"));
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
