/*
 * Loads the plugin library the way the host does, resolves its entry points, hands it a recording
 * application and checks what starting the plugin registers. The property editor factory and the
 * transformer registry are process-wide and start empty. Only `Start` fills them, so their
 * contents afterwards can be compared with a fixed list. The order of calls is: `Initialize`, then
 * `CreatePlugin`, then `Start`, then `Stop`. The creators stay registered after the plugin is
 * stopped and destroyed.
 */
#include "orra/PluginBase.h"
#include "orra/RecordingApplication.h"
#include "parameters/ParameterType.h"
#include "parameters/PropertyEditorCreatorBase.h"
#include "parameters/PropertyEditorFactory.h"
#include "transformers/TransformerRegistration.h"

#include <QLibrary>
#include <QtTest>

#include <memory>

class tst_PluginLoad : public QObject
{
    Q_OBJECT

private slots:
    void hostLoadsAndStartsThePlugin();
};

void tst_PluginLoad::hostLoadsAndStartsThePlugin()
{
    // Never unloaded: the factory keeps creators whose code lives in the library.
    QLibrary library(QStringLiteral(PLUGIN_PATH));
    // On failure the loader's own error text becomes the test message.
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using InitializeFunction = void (*)(Orra::IApplication*);
    using CreatePluginFunction = Orra::PluginBase* (*)(const wchar_t*);
    auto initialize = reinterpret_cast<InitializeFunction>(library.resolve("Initialize"));
    auto createPlugin = reinterpret_cast<CreatePluginFunction>(library.resolve("CreatePlugin"));
    QVERIFY(initialize && createPlugin);
    // The test fails if either of these two names resolves in the library.
    QVERIFY(!library.resolve("GetApplication"));
    QVERIFY(!library.resolve("LoadResourceString"));

    Orra::RecordingApplication application;
    // The host hands over its application before asking for any plugin.
    initialize(&application);
    // An unknown name yields null, so `CreatePlugin` checks the name it is given rather than
    // always building a plugin.
    QVERIFY(!createPlugin(L"Other"));
    std::unique_ptr<Orra::PluginBase> plugin(createPlugin(L"QuillonModulesPlugin"));
    QVERIFY(plugin);
    QCOMPARE(plugin->GetIdentifier(), std::wstring(L"QuillonModulesPlugin.plugin.QuillonModulesPlugin"));

    PropertyEditorFactory& factory = PropertyEditorFactory::GetInstance();
    // Both registries must be empty here, so the counts checked after `Start` come from `Start`
    // alone.
    QCOMPARE(factory.GetCreatorCount(), std::size_t(0));
    QVERIFY(Transformers::GetRegistrations().empty());
    plugin->Start();

    // One type text per creator, in registration order.
    const std::vector<std::wstring> order = {
        L"QueryType", L"QuerylistType", L"FeaturesType", L"FeaturesnocountsType", L"FingerprintfeaturesType",
        L"BoundsType", L"CombinationsOfQueryBoundsBoundsType", L"TotalfeaturesOfQueryType",
        L"CustomdictionaryOfFeaturesType", L"PharmdbType", L"FeaturesOfQueryType", L"FixedtorsionsOfStructureType",
        L"FeaturegroupOfQueryType"};
    QCOMPARE(factory.GetCreatorCount(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        QVERIFY(factory.GetCreator(i)->Supports(ParameterType(order[i])));
        // `FindCreator` must return the creator at the same index. That means no earlier creator
        // also claims this type; for example, `BoundsType` must resolve to index 5 and not to an
        // earlier creator.
        QCOMPARE(factory.FindCreator(ParameterType(order[i])), factory.GetCreator(i));
    }
    const auto& registrations = Transformers::GetRegistrations();
    QVERIFY(!registrations.empty());
    for (const auto& registration : registrations)
        QCOMPARE(registration.creatorsAtRegistration, order.size());

    plugin->Stop();
    plugin.reset();
    // Stopping and destroying the plugin leaves all 13 creators in the factory.
    QCOMPARE(factory.GetCreatorCount(), order.size());
}

QTEST_MAIN(tst_PluginLoad)
#include "tst_pluginload.moc"
