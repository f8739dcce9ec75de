#include "Tests/Runtime/Scripting/Manager/ManagerTestClasses.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

KESTU_REGISTER_TEST_CLASS(SearchLight, kFirstTestClassID + 10);
KESTU_REGISTER_NATIVE_CLASS_AS(SearchScript, VurdelBehaviour);

const ManagerImages& Images()
{
    static const ManagerImages images = [] {
        const VurdelCorlib& corlib = vurdel::Corlib();
        ManagerImages m{};
        m.engine = vurdel::CreateImage("KestuEngine.dll");
        m.game = vurdel::CreateImage("Game.dll");
        m.modded = vurdel::CreateImage("Modded.dll");
        vurdel::ClassBuilder object(m.engine, "KestuEngine", "Object");
        m.object = object.Field("m_CachedPtr", vurdel_class_get_type(corlib.intPtr)).Build();
        vurdel::ClassBuilder component(m.engine, "KestuEngine", "Component");
        m.component = component.Parent(m.object).Build();
        vurdel::ClassBuilder behaviour(m.engine, "KestuEngine", "Behaviour");
        m.behaviour = behaviour.Parent(m.component).Build();
        vurdel::ClassBuilder gameObject(m.engine, "KestuEngine", "GameObject");
        m.gameObject = gameObject.Parent(m.object).Build();
        vurdel::ClassBuilder vurdelBehaviour(m.engine, "KestuEngine", "VurdelBehaviour");
        m.vurdelBehaviour = vurdelBehaviour.Parent(m.behaviour).Build();
        vurdel::ClassBuilder scriptableObject(m.engine, "KestuEngine", "ScriptableObject");
        m.scriptableObject = scriptableObject.Parent(m.object).Build();
        // Not derived from the managed Object: no engine class of its name.
        vurdel::ClassBuilder transform(m.engine, "KestuEngine", "Transform");
        transform.Build();
        vurdel::ClassBuilder collision(m.engine, "KestuEngine", "Collision");
        m.collision = collision.Build();
        vurdel::ClassBuilder exception(m.engine, "KestuEngine", "KestuException");
        m.kestuException = exception.Parent(corlib.exception).Build();
        vurdel::ClassBuilder moddedException(m.modded, "KestuEngine", "KestuException");
        m.moddedKestuException = moddedException.Parent(corlib.exception).Build();

        vurdel::ClassBuilder marker(m.game, "", "IMarker");
        m.marker = marker.Interface().Build();
        vurdel::ClassBuilder searchLight(m.engine, "KestuEngine", "SearchLight");
        m.searchLight = searchLight.Parent(m.behaviour).Implements(m.marker).Build();
        vurdel::ClassBuilder mover(m.game, "", "Mover");
        m.mover = mover.Parent(m.vurdelBehaviour).Implements(m.marker).Build();
        vurdel::ClassBuilder fastMover(m.game, "", "FastMover");
        m.fastMover = fastMover.Parent(m.mover).Build();
        vurdel::ClassBuilder helper(m.game, "Game.Tools", "Helper");
        m.helper = helper.Parent(m.vurdelBehaviour).Build();
        vurdel::ClassBuilder settings(m.game, "", "Settings");
        m.settings = settings.Parent(m.scriptableObject).Build();
        return m;
    }();
    return images;
}

std::vector<uint8_t> StoredManagerBytes(const std::vector<std::string>& names, const std::vector<int32_t>& types)
{
    std::vector<uint8_t> bytes;
    auto int32 = [&bytes](int32_t value) {
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + 4);
    };
    int32(0);
    int32(static_cast<int32_t>(names.size()));
    for (const std::string& name : names)
    {
        int32(static_cast<int32_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    int32(static_cast<int32_t>(types.size()));
    for (int32_t type : types)
        int32(type);
    return bytes;
}

VurdelManager* LoadTestManager(const std::vector<std::string>& names)
{
    Images();
    VurdelManager* manager = NewTestObject<VurdelManager>();
    const std::vector<uint8_t> bytes = StoredManagerBytes(names, {3, 1, 4});
    ReadObject<StreamReadTransfer>(*manager, bytes);
    manager->AwakeAfterLoad(0);
    return manager;
}

RecordingScriptServices* RecordingScriptServices::current = nullptr;

namespace
{
RecordingScriptServices& Current() { return *RecordingScriptServices::current; }

const ScriptComponentServices kRecordingServices = {
    .getScriptClass = [](const Kestu::Component& component) -> ScriptingClassPtr {
        Current().asked.push_back("class");
        auto found = Current().classes.find(&component);
        return found != Current().classes.end() ? found->second : nullptr;
    },
    .findScriptClassByName = [](const char* name) -> ScriptingClassPtr {
        Current().asked.push_back(std::string("asset:") + name);
        auto found = Current().scriptAssets.find(name);
        return found != Current().scriptAssets.end() ? found->second : nullptr;
    },
    .getScriptType = [](const Kestu::Component& component) {
        Current().asked.push_back("type");
        auto found = Current().scriptTypes.find(&component);
        return found != Current().scriptTypes.end() ? found->second : -1;
    },
};
}

RecordingScriptServices::RecordingScriptServices()
{
    current = this;
    SetScriptComponentServices(&kRecordingServices);
}

RecordingScriptServices::~RecordingScriptServices()
{
    SetScriptComponentServices(nullptr);
    current = nullptr;
}

void RecordingScriptServices::SetScript(Kestu::Component& component, ScriptingClassPtr klass, int scriptType)
{
    classes[&component] = klass;
    scriptTypes[&component] = scriptType;
    BindScriptingWrapper(ScriptingObjectNew(klass), &component);
}

ScriptingSceneTest::ScriptingSceneTest() : manager(LoadTestManager({"KestuEngine.dll", "Game.dll"})) {}

ScriptingSceneTest::~ScriptingSceneTest()
{
    for (InstanceID id : roots)
    {
        if (Object* root = Object::IDToPointer(id))
            DestroyGameObjectHierarchy(static_cast<GameObject&>(*root));
    }
    Object::DestroyObjectImmediately(manager);
}

GameObject& ScriptingSceneTest::Make(const char* name, GameObject* parent, bool selfActive)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
    if (parent != nullptr)
        gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
    else
        roots.push_back(gameObject->GetInstanceID());
    if (!selfActive)
        gameObject->SetActive(false);
    return *gameObject;
}

SearchLight& ScriptingSceneTest::AddLight(GameObject& gameObject)
{
    return *static_cast<SearchLight*>(AddComponentUnchecked(gameObject, SearchLight::GetTypeRecordStatic()));
}

SearchScript& ScriptingSceneTest::AddScript(GameObject& gameObject, ScriptingClassPtr klass)
{
    SearchScript& script = *static_cast<SearchScript*>(AddComponentUnchecked(gameObject, SearchScript::GetTypeRecordStatic()));
    scripts.SetScript(script, klass);
    return script;
}
