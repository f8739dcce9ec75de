/*
 * Provides the shared logs, recorders, fixture and fake scripts on which the player loop tests are
 * built. Steps, hooks, behaviours, message handlers, scripts and the device sink all append to one
 * event list, so a test can check their order relative to each other; slot numbers also go to a
 * second list. The fixture saves the global state, sets a known baseline and puts the state back
 * when the test ends. The recording scripts are installed once per process and stay in place.
 */
#include "Tests/Runtime/PlayerLoop/PlayerLoopTestSupport.h"

#include <array>
#include <utility>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/PlayerLoop/ApplicationMessages.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"

// A local static, created on first use and shared by all callers. The reference lets tests clear
// it between phases.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

std::vector<std::string> EventsStartingWith(std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> matching;
    for (const std::string& event : Events())
    {
        for (const char* prefix : prefixes)
        {
            // rfind with position 0 looks only at the start of the string, so this is a prefix
            // test. The break below adds an event once even if several prefixes match.
            if (event.rfind(prefix, 0) == 0)
            {
                matching.push_back(event);
                break;
            }
        }
    }
    return matching;
}

std::vector<int>& SlotCalls()
{
    static std::vector<int> calls;
    return calls;
}

namespace
{
// A slot function takes no arguments, so the slot number has to be part of the function itself:
// one instance for each slot.
template <int N>
void RecordSlot()
{
    SlotCalls().push_back(N);
    Events().push_back("slot:" + std::to_string(N));
}

template <int N>
void RecordDisplayHook(int displayIndex)
{
    Events().push_back("hook:" + std::to_string(N) + "(" + std::to_string(displayIndex) + ")");
}

// Expands the sequence 0, 1, 2 and so on into an array whose entry N is RecordSlot<N>; entry 95,
// for example, appends "slot:95".
template <int... N>
constexpr std::array<PlayerLoopFunction, sizeof...(N)> MakeRecorders(std::integer_sequence<int, N...>)
{
    return {&RecordSlot<N>...};
}
constexpr auto kRecorders = MakeRecorders(std::make_integer_sequence<int, kPlayerLoopCallbackCount>());

void Record(const char* what) { Events().emplace_back(what); }
}

// The index is not checked: it must lie from 0 to kPlayerLoopCallbackCount - 1.
PlayerLoopFunction RecorderFor(int slot) { return kRecorders[slot]; }

// Tells just two hooks apart: any number other than the canvases hook gets the GUI recorder.
PlayerLoopDisplayHook DisplayHookRecorderFor(int hook)
{
    return hook == kPlayerLoopHookRenderScreenSpaceCanvases ? &RecordDisplayHook<kPlayerLoopHookRenderScreenSpaceCanvases>
                                                             : &RecordDisplayHook<kPlayerLoopHookRepaintDisplayGUI>;
}

// Overwrites whatever the frame slots held, core callbacks included, and leaves the hooks above
// them alone.
void FillFrameSlotsWithRecorders()
{
    for (int slot = 0; slot < kPlayerLoopFrameSlotCount; ++slot)
        GetPlayerLoopCallbacks()[slot] = RecorderFor(slot);
}

// ---- the fixture ----------------------------------------------------------------

PlayerLoopTest::PlayerLoopTest()
    : m_SavedCallbacks(GetPlayerLoopCallbacks()), m_SavedBatchMode(IsBatchMode()), m_SavedRendering(IsRenderingThisFrame()),
      m_SavedPauseState(GetPlayerPause())
{
    InstallRecordingScripts();
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        m_SavedManagers[slot] = GetGameManager(slot);
    // The baseline is a rendering frame outside batch mode. Tests of the frame order rely on it
    // when they expect slot 95 to be skipped.
    SetBatchMode(false);
    SetRenderingThisFrame(true);
    StorePlayerPauseState(kPlayerRunning);
    device.SetLogSink([](const std::string& line) {
        static const char* const kFrameOperations[] = {"SetSRGBWrite", "BeginFrame", "EndFrame", "HandleInvalidState", "ResetFrameStats",
                                                        "SetActiveDisplay", "ExecuteAsyncUploads", "SetInvertProjectionMatrix",
                                                        "PresentFrameWithIndex", "BeginPluginEvent", "EndPluginEvent"};
        // Compares the whole name before the parenthesis, so PresentFrame is not taken for
        // PresentFrameWithIndex. Calls not listed here stay out of Events() but can still be read
        // from the device's own log.
        const std::string name = line.substr(0, line.find('('));
        for (const char* operation : kFrameOperations)
        {
            if (name == operation)
                Events().push_back("device:" + line);
        }
    });
    SetGfxDevice(&device);
    // Comes last, so that nothing recorded during the setup reaches the test.
    Events().clear();
    SlotCalls().clear();
}

PlayerLoopTest::~PlayerLoopTest()
{
    // The saved pointers go back while the installed managers still exist, so no slot is left
    // pointing at a destroyed one.
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGameManager(slot, m_SavedManagers[slot]);
    // Leaving its slot is part of a manager's destruction.
    for (InstanceID id : m_Installed)
    {
        // Managers are remembered by ID and looked up here, so one that the test has already
        // destroyed is skipped.
        if (Object* manager = Object::IDToPointer(id))
            Object::DestroyObjectImmediately(manager);
    }
    // The device is a member and ends with the fixture, so the global pointer must let go of it
    // first.
    SetGfxDevice(nullptr);
    StorePlayerPauseState(m_SavedPauseState);
    SetRenderingThisFrame(m_SavedRendering);
    SetBatchMode(m_SavedBatchMode);
    // Restores the whole table in one assignment, which also undoes recorders and core callbacks
    // that a test or a derived constructor put in.
    GetPlayerLoopCallbacks() = m_SavedCallbacks;
    Events().clear();
    SlotCalls().clear();
}

BuildSettings& PlayerLoopTest::InstallBuildSettings() { return InstallManager<BuildSettings>(kManagerSlotBuildSettings); }

// ---- the behaviour and the receiver ---------------------------------------------

RecordingUpdateBehaviour::RecordingUpdateBehaviour(MemoryLabel label) : Behaviour(label), updateNode(this), fixedNode(this), lateNode(this) {}

// Turning record off silences the behaviour while it stays in its lists and keeps being called,
// which suits warm-up frames.
void RecordingUpdateBehaviour::Update()
{
    if (record)
        Events().push_back(label + ":Update");
}
void RecordingUpdateBehaviour::FixedUpdate()
{
    if (record)
        Events().push_back(label + ":FixedUpdate");
}
void RecordingUpdateBehaviour::LateUpdate()
{
    if (record)
        Events().push_back(label + ":LateUpdate");
}

// A node sits in one list at a time, so membership in three managers takes three nodes.
void RecordingUpdateBehaviour::AddToManager()
{
    GetBehaviourManager().AddBehaviour(updateNode, 0);
    GetFixedBehaviourManager().AddBehaviour(fixedNode, 0);
    GetLateBehaviourManager().AddBehaviour(lateNode, 0);
}

// Must undo each registration made in AddToManager(). The nodes are members, so a list that kept
// one would point into a destroyed behaviour.
void RecordingUpdateBehaviour::RemoveFromManager()
{
    updateNode.RemoveFromList();
    fixedNode.RemoveFromList();
    lateNode.RemoveFromList();
}

KESTU_REGISTER_TEST_CLASS(RecordingUpdateBehaviour, kFirstTestClassID + 1302);

namespace
{
// The cast relies on the handlers being registered for this receiver type only. A message with
// data gets "(1)" or "(0)" after its name, and one without data gets no suffix.
void RecordApplicationMessage(Object* receiver, int messageIndex, MessageData& data)
{
    std::string event = static_cast<ApplicationMessageReceiver*>(receiver)->name + ":" + GetMessageByIndex(messageIndex)->messageName;
    if (data.type != nullptr)
        event += data.Get<bool>() ? "(1)" : "(0)";
    Events().push_back(event);
}

void RegisterApplicationMessageHandlers()
{
    const TypeRecord* receiver = &ApplicationMessageReceiver::s_TypeRecord;
    GetMessageHandler().RegisterMessageCallback(receiver, ApplicationMessages::kOnApplicationPause, &RecordApplicationMessage, &NativeType::Bool);
    GetMessageHandler().RegisterMessageCallback(receiver, ApplicationMessages::kOnApplicationFocus, &RecordApplicationMessage, &NativeType::Bool);
    // Quit carries no value, hence no parameter type, while pause and focus each pass a bool.
    GetMessageHandler().RegisterMessageCallback(receiver, ApplicationMessages::kOnApplicationQuit, &RecordApplicationMessage, nullptr);
}
}

KESTU_REGISTER_TEST_CLASS(ApplicationMessageReceiver, kFirstTestClassID + 1303, false, &RegisterApplicationMessageHandlers);

// ---- the recording scripts --------------------------------------------------------

namespace
{
void CallLowMemory() { Record("script:Application.CallLowMemory"); }
void InvokeOnBeforeRender() { Record("script:Application.InvokeOnBeforeRender"); }
void FireDisplaysUpdated() { Record("script:Display.FireDisplaysUpdated"); }
void ExecuteTasks() { Record("script:KestuSynchronizationContext.ExecuteTasks"); }
// Takes the int32_t that BuildImage() declares as the method's parameter; the two signatures must
// agree.
void DoSendMouseEvents(int32_t mode) { Events().push_back("script:SendMouseEvents.DoSendMouseEvents(" + std::to_string(mode) + ")"); }

ScriptingImagePtr BuildImage()
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    ScriptingImagePtr image = vurdel::CreateImage("KestuEngine.dll");
    vurdel::ClassBuilder application(image, "KestuEngine", "Application");
    application.Method(vurdel::StaticMethod("CallLowMemory", &CallLowMemory, nullptr, {}))
        .Method(vurdel::StaticMethod("InvokeOnBeforeRender", &InvokeOnBeforeRender, nullptr, {}))
        .Build();
    vurdel::ClassBuilder display(image, "KestuEngine", "Display");
    display.Method(vurdel::StaticMethod("FireDisplaysUpdated", &FireDisplaysUpdated, nullptr, {})).Build();
    vurdel::ClassBuilder context(image, "KestuEngine", "KestuSynchronizationContext");
    context.Method(vurdel::StaticMethod("ExecuteTasks", &ExecuteTasks, nullptr, {})).Build();
    vurdel::ClassBuilder mouse(image, "KestuEngine", "SendMouseEvents");
    // The only method here with a parameter; its type comes from the core library's int32 class.
    mouse.Method(vurdel::StaticMethod("DoSendMouseEvents", &DoSendMouseEvents, nullptr, {vurdel_class_get_type(corlib.int32)})).Build();
    return image;
}
}

// Each fixture calls this, but the static's initializer runs only the first time, so one image
// serves all tests of the process.
void InstallRecordingScripts()
{
    static const bool installed = [] {
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(BuildImage());
        // The image list is set before the rebuild, so that the scripting classes are rebuilt with
        // the new image loaded.
        SetLoadedScriptingImages(images);
        RebuildCoreModuleScriptingClasses();
        return true;
    }();
    (void)installed;
}
