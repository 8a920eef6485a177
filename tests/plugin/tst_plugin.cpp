/*
 * Qt Test cases for the QuillonModulesPlugin library as its host uses it: the exported
 * CreatePlugin and Initialize entry points, the plug-in's identifier, its IActionTarget methods,
 * the resource string table, and what Start registers. initTestCase starts and stops one plug-in
 * and records the index where its creators begin in the PropertyEditorFactory singleton.
 * typeMatching then reads the creator at that index plus each position of EditorRegistrations. The
 * factory and the transformer registry are process-wide and grow on every Start, so counts are
 * always compared with values read just before.
 */
#include "common/OrraException.h"
#include "orra/RecordingApplication.h"
#include "parameters/PropertyEditorBase.h"
#include "parameters/PropertyEditorCreatorBase.h"
#include "parameters/PropertyEditorFactory.h"
#include "plugin/EditorRegistrations.h"
#include "support/PluginApplication.h"
#include "plugin/QuillonModulesPlugin.h"
#include "support/ResourceStrings.h"
#include "transformers/TransformerRegistration.h"

#include <QtTest>

#include <memory>

// Exported entry points, declared here so the tests call them as the host does.
extern "C" Orra::PluginBase* CreatePlugin(const wchar_t* name);
extern "C" void Initialize(Orra::IApplication* application);

class tst_Plugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createPluginAcceptsOnlyItsName_data();
    void createPluginAcceptsOnlyItsName();
    void pluginObjectsAreDistinctAndOwnedByTheHost();
    void identifierIsOneStableText();
    void accessorNeedsInitialize();
    void actionTargetHandlesNothing();
    void resourceStrings_data();
    void resourceStrings();
    void messageTextsBreakOnce();
    void typeMatching_data();
    void typeMatching();
    void everyStartRegistersAFullSet();

private:
    // Index in the factory of the first creator registered by the plug-in, set once in
    // initTestCase.
    std::size_t m_firstCreator = 0;
};

void tst_Plugin::initTestCase()
{
    // Registration happens once here; every type-matching row reads the creators it made.
    m_firstCreator = PropertyEditorFactory::GetInstance().GetCreatorCount();
    const std::size_t transformersBefore = Transformers::GetRegistrations().size();
    QuillonModulesPlugin plugin;
    plugin.Start();
    plugin.Stop();
    const std::size_t editorCount = EditorRegistrations().size();
    // The plug-in registers 13 editor creators, one per entry of EditorRegistrations.
    QCOMPARE(editorCount, std::size_t(13));
    QCOMPARE(PropertyEditorFactory::GetInstance().GetCreatorCount(), m_firstCreator + editorCount);
    const auto& registrations = Transformers::GetRegistrations();
    QVERIFY(registrations.size() > transformersBefore);
    // Each transformer registered during Start already sees every editor creator, so editors are
    // registered before transformers.
    for (std::size_t i = transformersBefore; i < registrations.size(); ++i)
        QCOMPARE(registrations[i].creatorsAtRegistration, m_firstCreator + editorCount);
}

// Only the exact plug-in name is accepted: no case folding, no trimming, and the longer identifier
// is rejected.
void tst_Plugin::createPluginAcceptsOnlyItsName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("own name") << "QuillonModulesPlugin" << true;
    QTest::newRow("lower case") << "quillonmodulesplugin" << false;
    QTest::newRow("trailing blank") << "QuillonModulesPlugin " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("identifier") << "QuillonModulesPlugin.plugin.QuillonModulesPlugin" << false;
}

void tst_Plugin::createPluginAcceptsOnlyItsName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // The caller owns the returned plug-in, so a unique_ptr ends it.
    std::unique_ptr<Orra::PluginBase> plugin(CreatePlugin(name.toStdWString().c_str()));
    QCOMPARE(plugin != nullptr, accepted);
    // A null name must give null rather than a plug-in.
    QVERIFY(!CreatePlugin(nullptr));
}

void tst_Plugin::pluginObjectsAreDistinctAndOwnedByTheHost()
{
    std::unique_ptr<Orra::PluginBase> first(CreatePlugin(L"QuillonModulesPlugin"));
    std::unique_ptr<Orra::PluginBase> second(CreatePlugin(L"QuillonModulesPlugin"));
    QVERIFY(first && second);
    // Each call returns a new object of the plug-in's own class.
    QVERIFY(first.get() != second.get());
    QVERIFY(dynamic_cast<QuillonModulesPlugin*>(first.get()));
}

void tst_Plugin::identifierIsOneStableText()
{
    QuillonModulesPlugin first;
    QuillonModulesPlugin second;
    QCOMPARE(first.GetIdentifier(), std::wstring(L"QuillonModulesPlugin.plugin.QuillonModulesPlugin"));
    // Every instance returns a reference to one shared string, so both addresses are the same.
    QCOMPARE(&first.GetIdentifier(), &second.GetIdentifier());
}

void tst_Plugin::accessorNeedsInitialize()
{
    Orra::RecordingApplication application;
    // Null first, then a recording application. A successful GetApplication must return exactly
    // what was stored; with null it must throw instead.
    for (Orra::IApplication* stored : {static_cast<Orra::IApplication*>(nullptr), static_cast<Orra::IApplication*>(&application)}) {
        Initialize(stored);
        try {
            QCOMPARE(GetApplication(), stored);
            QVERIFY(stored);
        } catch (const Common::Exception& error) {
            QVERIFY(!stored);
            const auto* orraError = dynamic_cast<const Common::OrraException*>(&error);
            QVERIFY(orraError);
            // The thrown OrraException carries the message text and the source file and line it
            // was raised from.
            QCOMPARE(error.GetMessageText(), std::wstring(L"Plugin not initialized"));
            QCOMPARE(orraError->GetSourceFile(), std::string("QuillonModulesPlugin"));
            QCOMPARE(orraError->GetLine(), 117);
        }
    }
    // The recording application is local to this test, so the stored pointer is cleared before it
    // goes out of scope.
    Initialize(nullptr);
}

void tst_Plugin::actionTargetHandlesNothing()
{
    QuillonModulesPlugin plugin;
    Orra::IActionTarget& target = plugin;
    // Both methods return false for an empty action pointer.
    QVERIFY(!target.HandleAction(boost::shared_ptr<Orra::IAction>()));
    QVERIFY(!target.UpdateAction(boost::shared_ptr<Orra::IAction>()));
}

void tst_Plugin::resourceStrings_data()
{
    // id is a resource id and text is its expected text; gaps in the ids and ids past the end give
    // "".
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("identifier") << 0xD90000u << "QuillonModulesPlugin.plugin.QuillonModulesPlugin";
    QTest::newRow("plug-in name") << 0xD90001u << "QuillonModulesPlugin";
    QTest::newRow("stored out of order") << 0xD9001Fu << "Query not defined";
    QTest::newRow("help path, features") << 0xD90013u << "RUVedududuruvavi/dl_select-features.html";
    // Different ids may share the same text.
    QTest::newRow("help path, no counts") << 0xD90018u << "RUVedududuruvavi/dl_select-features.html";
    QTest::newRow("column title, features") << 0xD90010u << "Feature";
    QTest::newRow("column title, no counts") << 0xD90015u << "Feature";
    QTest::newRow("range pattern") << 0xD90032u << "%L1-%L2";
    QTest::newRow("last built-in name") << 0xD90050u << "ZN_BINDER";
    QTest::newRow("file filter") << 0xD90051u << "Query Files, encrypted files (*.chm;*.enc)";
    QTest::newRow("gap 0x16") << 0xD90016u << "";
    QTest::newRow("gap 0x20") << 0xD90020u << "";
    QTest::newRow("past the end") << 0xD90052u << "";
}

void tst_Plugin::resourceStrings()
{
    QFETCH(uint, id);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdWString(LoadResourceString(static_cast<ResourceId>(id))), text);
}

// Each of these six messages has exactly one line break, and its first line ends with a period.
void tst_Plugin::messageTextsBreakOnce()
{
    for (ResourceId id : {ResourceId::QueryNoModelsMessage, ResourceId::QueryInvalidFileMessage,
                          ResourceId::QueryInvalidDataMessage, ResourceId::QuerylistNoModelsMessage,
                          ResourceId::QuerylistInvalidFileMessage, ResourceId::QuerylistInvalidDataMessage}) {
        const QString text = QString::fromStdWString(LoadResourceString(id));
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
        QVERIFY(text.section(QLatin1Char('\n'), 0, 0).endsWith(QLatin1Char('.')));
    }
}

void tst_Plugin::typeMatching_data()
{
    // The editor that must accept each text; empty for none.
    QTest::addColumn<QString>("typeName");
    // Every listed editor name is also the editorName of one EditorRegistrations entry, so each
    // type must be accepted by exactly that creator and rejected by all others. Type matching is
    // exact: case and blanks count.
    QTest::addColumn<QString>("editor");
    const QList<QPair<QString, QString>> rows = {
        {"QueryType", "QueryTypePropEditor"},
        {"QueriesType", "QueryTypePropEditor"},
        {"QuerylistType", "QuerylistTypePropEditor"},
        {"FeaturesType", "FeaturesTypePropEditor"},
        {"FeaturesnocountsType", "FeaturesnocountsTypePropEditor"},
        {"FingerprintfeaturesType", "FingerprintFeaturesTypePropEditor"},
        {"BoundsType", "BoundsTypePropEditor"},
        {"CombinationsOfQueryBoundsBoundsType", "CombinationsTypePropEditor"},
        {"TotalfeaturesOfQueryType", "TotalFeaturesTypePropEditor"},
        {"CustomdictionaryOfFeaturesType", "CustomDictionaryURLTypePropEditor"},
        {"CustomdictionaryOfFeaturesnocountsType", "CustomDictionaryURLTypePropEditor"},
        {"CustomdictionaryOfFingerprintfeaturesType", "CustomDictionaryURLTypePropEditor"},
        {"PharmdbType", "PharmdbTypePropEditor"},
        {"FeaturesOfQueryType", "SelectedQueryTypePropEditor"},
        {"FixedtorsionsOfStructureType", "SelectedTorsionTypePropEditor"},
        {"FixedtorsionsOfLigandsType", "SelectedTorsionTypePropEditor"},
        {"FeaturegroupOfQueryType", "FeaturegroupTypePropEditor"},
        {"querytype", ""},
        {"QUERIESTYPE", ""},
        {"QueryType ", ""},
        {" BoundsType", ""},
        {"FingerprintFeaturesType", ""},
        {"CustomDictionaryOfFeaturesType", ""},
        {"FeaturesOfQuery", ""},
        {"", ""},
    };
    for (const auto& row : rows)
        QTest::newRow(qPrintable(row.first.isEmpty() ? QStringLiteral("empty") : QLatin1Char('"') + row.first + QLatin1Char('"')))
            << row.first << row.second;
}

void tst_Plugin::typeMatching()
{
    QFETCH(QString, typeName);
    QFETCH(QString, editor);
    const ParameterType type(typeName.toStdWString());
    PropertyEditorFactory& factory = PropertyEditorFactory::GetInstance();
    const std::vector<EditorRegistration>& registrations = EditorRegistrations();
    for (std::size_t position = 0; position < registrations.size(); ++position) {
        // Creators sit in registration order starting at m_firstCreator, so the index lines up
        // with the EditorRegistrations entry.
        PropertyEditorCreatorBase* creator = factory.GetCreator(m_firstCreator + position);
        QVERIFY(creator);
        const bool accepts = editor == QLatin1String(registrations[position].editorName);
        // The creator asks a default-constructed editor; one made with a type and value must agree.
        std::unique_ptr<PropertyEditorBase> made(creator->Create(type, QVariant(QStringLiteral("v"))));
        QVERIFY(made);
        QCOMPARE(creator->Supports(type), accepts);
        QCOMPARE(made->SupportsParameterType(type), accepts);
    }
}

// Nothing guards a later Start, of the same or another plug-in object: each registers the whole list again, and the
// transformers after it.
void tst_Plugin::everyStartRegistersAFullSet()
{
    const std::size_t creatorsBefore = PropertyEditorFactory::GetInstance().GetCreatorCount();
    const std::size_t transformersBefore = Transformers::GetRegistrations().size();
    // Two Starts with one Stop between them, then the plug-in is destroyed without a second Stop.
    std::unique_ptr<Orra::PluginBase> plugin(CreatePlugin(L"QuillonModulesPlugin"));
    plugin->Start();
    plugin->Stop();
    const std::size_t transformersPerStart = Transformers::GetRegistrations().size() - transformersBefore;
    QVERIFY(transformersPerStart > 0);
    plugin->Start();
    plugin.reset();
    const std::size_t editorCount = EditorRegistrations().size();
    // Each Start adds all 13 creators again, so the count grows by twice the list size.
    QCOMPARE(PropertyEditorFactory::GetInstance().GetCreatorCount(), creatorsBefore + 2 * editorCount);
    QCOMPARE(Transformers::GetRegistrations().size(), transformersBefore + 2 * transformersPerStart);
    // The last transformer, registered in the second Start, sees the creators of both Starts.
    QCOMPARE(Transformers::GetRegistrations().back().creatorsAtRegistration, creatorsBefore + 2 * editorCount);
}

QTEST_MAIN(tst_Plugin)
#include "tst_plugin.moc"
