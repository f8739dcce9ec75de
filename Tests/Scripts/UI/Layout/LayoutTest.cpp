/*
 * Provides the helpers of the LayoutTest fixture and a script image of small test classes whose
 * layout methods only log that they were called. A component added by name stores an index into
 * Names(); when a rebuild calls it, Record turns that index into a "name:call" entry, appends it
 * to the shared list and runs the OnCall() hook. Behaviours and fonts made for a case are
 * remembered, so that TearDown can release their native side in a fixed order before it collects.
 */
#include "Tests/Scripts/UI/Layout/LayoutTest.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Scripting/Behaviours/Coroutine.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Layout/LayoutGroupBase.h"
#include "Scripts/UI/Core/UIImage.h"
#include "Tests/Scripts/UI/Core/FixedAdvanceFont.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

// Declared ahead of its definition because Record, further up, appends to this list.
std::vector<std::string>& LayoutTestCalls();

namespace
{
// The groups and fitters only record; a label names them in the calls.
struct TestDriver_t : VurdelBehaviour_t
{
    // Index into Names(), given out by AddTestComponent.
    int32_t label;
};

std::vector<std::string>& Names()
{
    // Not cleared between cases, so an index handed out earlier keeps its meaning for a behaviour
    // that outlives its case.
    static std::vector<std::string> names;
    return names;
}
void Record(int32_t label, const char* call)
{
    // With "leaf" stored under the component's label and "size-width" as the call, the entry is
    // "leaf:size-width". An index that was never handed out makes at() throw instead of reading
    // past the end.
    const std::string entry = Names().at(label) + ":" + call;
    // Appended before the hook runs, so calls that the hook itself sets off, such as a nested
    // rebuild, are listed after the call that triggered them.
    LayoutTestCalls().push_back(entry);
    // A copy: the hook may set another hook or clear its own.
    if (const std::function<void(const std::string&)> hook = LayoutTest::OnCall())
        hook(entry);
}

// Sizing computes nothing: the sizes are plain fields that a test sets, and the two compute calls
// exist to be seen in the list.
void Provider_ComputeWidthInputs(TestProvider_t* self) { Record(self->label, "size-width"); }
void Provider_ComputeHeightInputs(TestProvider_t* self) { Record(self->label, "size-height"); }
// The getters do not record, so reading sizes, which a rebuild or a query may do any number of
// times, cannot disturb an expected call list.
float Provider_widthMinimum(TestProvider_t* self) { return self->widthMinimum; }
float Provider_widthPreferred(TestProvider_t* self) { return self->widthPreferred; }
float Provider_widthFlexible(TestProvider_t* self) { return self->widthFlexible; }
float Provider_heightMinimum(TestProvider_t* self) { return self->heightMinimum; }
float Provider_heightPreferred(TestProvider_t* self) { return self->heightPreferred; }
float Provider_heightFlexible(TestProvider_t* self) { return self->heightFlexible; }
int32_t Provider_priority(TestProvider_t* self) { return self->priority; }

// Placement moves no rect; a test that uses these drivers can check the order of calls, not
// positions.
void Driver_ApplyWidth(TestDriver_t* self) { Record(self->label, "apply-width"); }
void Driver_ApplyHeight(TestDriver_t* self) { Record(self->label, "apply-height"); }

// A struct of its own: binding the test class to Graphic_t itself would make
// it the class the UI finds as Graphic.
struct LayoutPlainGraphic_t : KestuEngine::UI::Graphic_t
{
};
// Hands over to the base constructor, so the test graphic starts out in the state Graphic sets up.
void PlainGraphic_ctor(LayoutPlainGraphic_t* self) { KestuEngine::UI::Graphic_ctor(self); }

// Built on first use and then shared by all later callers, so class lookups by name refer to the
// same image throughout the run.
VurdelImage* TestImage()
{
    static VurdelImage* image = [] {
        vurdel::ImageBuilder builder("Assembly - UILayoutTests.dll", "KestuEngine; KestuEngine.UI");
        {
            auto c = builder.Class<TestProvider_t>("public class Tests.Provider : UIComponent, ILayoutProvider");
            VURDEL_FIELD("public int label", label);
            VURDEL_FIELD("public float widthMinimum", widthMinimum);
            VURDEL_FIELD("public float widthPreferred", widthPreferred);
            VURDEL_FIELD("public float widthFlexible", widthFlexible);
            VURDEL_FIELD("public float heightMinimum", heightMinimum);
            VURDEL_FIELD("public float heightPreferred", heightPreferred);
            VURDEL_FIELD("public float heightFlexible", heightFlexible);
            VURDEL_FIELD("public int priority", priority);
            c.Method<&Provider_ComputeWidthInputs>("public void ComputeWidthInputs()");
            c.Method<&Provider_ComputeHeightInputs>("public void ComputeHeightInputs()");
            c.Method<&Provider_widthMinimum>("public float get_widthMinimum()");
            c.Method<&Provider_widthPreferred>("public float get_widthPreferred()");
            c.Method<&Provider_widthFlexible>("public float get_widthFlexible()");
            c.Method<&Provider_heightMinimum>("public float get_heightMinimum()");
            c.Method<&Provider_heightPreferred>("public float get_heightPreferred()");
            c.Method<&Provider_heightFlexible>("public float get_heightFlexible()");
            // The script-side method is named after providerPriority although the field behind it
            // is called priority; the name in this string has to match the member of
            // ILayoutProvider.
            c.Method<&Provider_priority>("public int get_providerPriority()");
        }
        {
            // Group and Fitter share one native struct and the same two functions; the interface
            // in the declaration is what makes one a driver of children and the other a driver of
            // its own rect.
            auto c = builder.Class<TestDriver_t>("public class Tests.Group : UIComponent, ILayoutGroupDriver");
            VURDEL_FIELD("public int label", label);
            c.Method<&Driver_ApplyWidth>("public void ApplyWidth()");
            c.Method<&Driver_ApplyHeight>("public void ApplyHeight()");
        }
        {
            auto c = builder.Class<TestDriver_t>("public class Tests.Fitter : UIComponent, ILayoutSelfDriver");
            VURDEL_FIELD("public int label", label);
            c.Method<&Driver_ApplyWidth>("public void ApplyWidth()");
            c.Method<&Driver_ApplyHeight>("public void ApplyHeight()");
        }
        builder.Class<LayoutPlainGraphic_t>("public class Tests.PlainGraphic : Graphic").Method<&PlainGraphic_ctor>("public .ctor()");
        return BuildTestImageOrAbort(builder, "the UI layout test image");
    }();
    return image;
}

// Shared by providers, groups and fitters, whose class is chosen by name from the test image.
VurdelObject* AddTestComponent(RectTransform_t* rect, const char* className, const char* name)
{
    // The cast is made for providers as well, so label must lie at the same offset in
    // TestProvider_t as in TestDriver_t.
    auto* instance = static_cast<TestDriver_t*>(LayoutTest::AddBehaviour(rect, vurdel_class_from_name(TestImage(), "Tests", className)));
    // Taken before the name is appended, so the size is the index the name is about to get: with
    // two names stored, the new component gets label 2.
    instance->label = static_cast<int32_t>(Names().size());
    Names().emplace_back(name);
    return instance;
}
}

// What the last case's collections still saw on the stack is finalised once
// more after every case, before the leak check at exit.
class FinaliseAtEnd : public ::testing::Environment
{
public:
    // GoogleTest owns a registered global environment and calls this after the last test has
    // finished.
    void TearDown() override
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            CollectAndFinalize();
            ProcessReleasedCoroutines();
        }
    }
};
::testing::Environment* const kFinaliseAtEnd = ::testing::AddGlobalTestEnvironment(new FinaliseAtEnd);

std::vector<std::string>& LayoutTestCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// The work sits in the initialiser of a function-local static, so it happens on the first call and
// later calls return at once.
void LoadLayoutTestImages()
{
    static const bool loaded = [] {
        RegisterInternalCallList();
        VurdelAssembly* ui = vurdel_domain_assembly_open(vurdel_domain_get(), KestuEngine::UI::kUIImageName);
        if (ui == nullptr)
        {
            // Nothing that uses the UI classes could run without this image, so the process stops
            // with a message instead of failing case by case.
            std::fprintf(stderr, "the UI image did not load\n");
            std::abort();
        }
        // The test image is listed after the engine and UI images, which hold the base classes and
        // interfaces its own classes are declared with.
        LoadTestScriptImages({OpenEngineScriptImage(), vurdel_assembly_get_image(ui), TestImage()});
        return true;
    }();
    (void)loaded;
}

// Every behaviour a case added, for its tear-down.
static std::vector<VurdelObject*>& MadeBehaviours()
{
    static std::vector<VurdelObject*> made;
    return made;
}

// The order matters: native records held by behaviours go first, then the shared mesh, the world,
// the fonts, and finally the collections that finalise what is left.
void LayoutTest::TearDown()
{
    // The collector scans conservatively, so a stale word may keep a group
    // alive past the last collection: its margins' native record is freed
    // here (the finaliser frees it once, whoever runs it first).
    // The same holds for a text's generators and their native records.
    for (VurdelObject* behaviour : MadeBehaviours())
    {
        // vurdel_object_isinst yields null for another class, so the test's own providers and
        // drivers pass through both checks untouched.
        if (auto* group = static_cast<KestuEngine::UI::LayoutGroupBase_t*>(vurdel_object_isinst(behaviour, vurdel::ClassOf<KestuEngine::UI::LayoutGroupBase_t>())))
            RectOffset_Finalize(group->m_Margins);
        if (auto* text = static_cast<KestuEngine::UI::Text_t*>(vurdel_object_isinst(behaviour, vurdel::ClassOf<KestuEngine::UI::Text_t>())))
            for (TextGenerator_t* generator : {text->m_DrawGenerator, text->m_LayoutGenerator})
                if (generator != nullptr)
                    TextGenerator_Dispose(generator);
    }
    // Emptied so that the next case's tear-down does not visit these behaviours again and release
    // their records a second time.
    MadeBehaviours().clear();
    // The graphics' shared work mesh outlives every graphic; it goes with
    // the world.
    auto& graphics = StaticStorageOf<KestuEngine::UI::Graphic_t>();
    if (graphics.s_WorkMesh != nullptr)
    {
        // The script wrapper can outlast its native mesh; in that case there is nothing to destroy
        // and just the reference is dropped.
        if (auto* mesh = static_cast<Object*>(graphics.s_WorkMesh->m_NativePtr))
            DestroyObjectChecked(mesh, true);
        // The field is static and carries over to the next case, which must not find a wrapper
        // whose mesh has been destroyed.
        graphics.s_WorkMesh = nullptr;
    }
    ScriptedWorldTest::TearDown();
    // Fonts go after the texts, so every text leaves its font's set.
    for (InstanceID id : m_Fonts)
        if (Object* font = Object::IDToPointer(id))
            DestroyObjectChecked(font);
    m_Fonts.clear();
    Calls().clear();
    // Hooks capture the fixture or locals of the test body, so none may stay set for the next
    // case.
    OnCall() = nullptr;
    // The groups' margins free their native records from their finalisers,
    // and the relayout coroutines' records go with their Coroutine objects;
    // a second pass takes what the first pass's finalisers let go.
    for (int pass = 0; pass < 2; ++pass)
    {
        CollectAndFinalize();
        ProcessReleasedCoroutines();
    }
}

std::vector<std::string>& LayoutTest::Calls() { return LayoutTestCalls(); }

// Returns a reference so that a test can assign the hook directly; an empty function means that
// Record just logs.
std::function<void(const std::string&)>& LayoutTest::OnCall()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}


RectTransform_t* LayoutTest::MakeRect(const char* name, RectTransform_t* parent)
{
    GameObject* gameObject = CreateGameObject(name, true, 0, {"RectTransform"});
    Keep(*gameObject);
    auto* rect = static_cast<RectTransform_t*>(GetOrCreateScriptingWrapper(gameObject->QueryComponent<RectTransform>()));
    // Without a parent the rect stays at the root of its own tree, which is how the cases build
    // separate trees side by side.
    if (parent != nullptr)
        Transform_SetParentStays(rect, parent, false);
    return rect;
}

VurdelObject* LayoutTest::AddBehaviour(RectTransform_t* rect, VurdelClass* klass)
{
    // Reads the native object through the wrapper, so the rect must still be alive when a
    // behaviour is added to it.
    GameObject& gameObject = *static_cast<GameObject*>(Component_get_gameObject(rect)->m_NativePtr);
    // AddComponent gives the native component, while callers work with the script object, so its
    // instance is what gets remembered and returned.
    VurdelObject* instance = static_cast<VurdelBehaviour*>(AddComponent(gameObject, &NativeType::VurdelBehaviour, klass))->GetInstance();
    MadeBehaviours().push_back(instance);
    return instance;
}

TestProvider_t* LayoutTest::AddProvider(RectTransform_t* rect, const char* name)
{
    auto* provider = static_cast<TestProvider_t*>(AddTestComponent(rect, "Provider", name));
    // All six sizes start at -1, so a size a test sets to zero or more stands apart from those it
    // left alone.
    for (float* size : {&provider->widthMinimum, &provider->widthPreferred, &provider->widthFlexible, &provider->heightMinimum,
                        &provider->heightPreferred, &provider->heightFlexible})
        *size = -1.0f;
    // Providers start with equal priority, so none outranks another on the same rect unless a test
    // changes it.
    provider->priority = 1;
    return provider;
}
VurdelObject* LayoutTest::AddGroup(RectTransform_t* rect, const char* name) { return AddTestComponent(rect, "Group", name); }
VurdelObject* LayoutTest::AddPlainGraphic(RectTransform_t* rect)
{
    // The renderer is added first so that it is already on the object when the graphic is created.
    AddComponentByName(*static_cast<GameObject*>(Component_get_gameObject(rect)->m_NativePtr), "CanvasRenderer", nullptr);
    return AddBehaviour(rect, vurdel_class_from_name(TestImage(), "Tests", "PlainGraphic"));
}
KestuEngine::UI::Text_t* LayoutTest::AddText(RectTransform_t* rect)
{
    AddComponentByName(*static_cast<GameObject*>(Component_get_gameObject(rect)->m_NativePtr), "CanvasRenderer", nullptr);
    // This is the UI's own Text class, not one from the test image, which is why TearDown looks
    // for texts and disposes their generators.
    return static_cast<KestuEngine::UI::Text_t*>(AddBehaviour(rect, vurdel::ClassOf<KestuEngine::UI::Text_t>()));
}
Font_t* LayoutTest::MakeFixedFont(int32_t size)
{
    TextRendering::Font& font = MakeFixedAdvanceFont(size);
    // The ID is stored instead of a pointer: TearDown looks it up again and skips a font that no
    // longer exists.
    m_Fonts.push_back(font.GetInstanceID());
    return static_cast<Font_t*>(GetOrCreateScriptingWrapper(&font));
}
VurdelObject* LayoutTest::AddFitter(RectTransform_t* rect, const char* name) { return AddTestComponent(rect, "Fitter", name); }

// The cast is unchecked, so the object passed in has to be a behaviour, as the ones returned by
// the Add helpers are.
void LayoutTest::SetEnabled(VurdelObject* behaviour, bool enabled) { Behaviour_set_enabled(static_cast<Behaviour_t*>(behaviour), enabled); }
