/*
 * Collects platform touches into numbered slots and publishes them once per frame as a snapshot
 * that the getters read. ProcessPlatformTouches merges any number of deliveries into the slots
 * under the current frame number. UpdateTouchesForFrame then settles phases, copies the slots,
 * advances the frame, frees finished slots and finally drives the simulated mouse and the game
 * controllers. A slot whose frame stamp is below the frame number has had no update yet, and much
 * of the logic rests on that comparison. Slots and snapshot hold strong references to the platform
 * touches, which also serve as their identity.
 */
#include "Runtime/Input/Touch/TouchInput.h"

#include <cfloat>

#include "PlatformLayer/UIKit/Input/UITouch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Input/GUI/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Sensors/GameControllers.h"
#include "Runtime/Input/Sensors/MotionSensors.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Settings/ScreenManager.h"

namespace
{
// One finger's record plus the bookkeeping scripts do not see. A slot belongs to its platform
// touch from the first delivery until the settle that publishes its end.
struct TouchSlot
{
    KestuEngine::Touch touch;
    StrongRef<UITouch> platformTouch;  // null: the slot is free
    // The frame of the last merge or settle. Resets put it to 0, below the first frame number, 1.
    uint32_t frameStamp;
    // Platform time of the last merge, from which the next time step is measured.
    double lastTimestamp;
    int32_t pendingPhase;  // an end that arrived in the frame the touch began; 0 none
};

// Views are few; a fixed set keeps registration free of allocation.
constexpr int kMaxTouchViews = 32;
// A small unordered set that holds a strong reference to each view, so a registered view lives
// until it is removed. Adding a view twice, or to a full set, changes nothing.
struct ViewSet
{
    StrongRef<UIView> views[kMaxTouchViews];
    int32_t count = 0;

    bool Contains(const UIView* view) const
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (views[i].get() == view)
                return true;
        }
        return false;
    }
    void Add(UIView* view)
    {
        if (!Contains(view) && count < kMaxTouchViews)
            views[count++] = StrongRef<UIView>(view);
    }
    void Remove(const UIView* view)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (views[i].get() == view)
            {
                // The last view fills the gap, so removing A from A, B, C leaves C, B. The vacated
                // place is then reset so that it does not keep an extra reference.
                views[i] = views[--count];
                views[count].reset();
                return;
            }
        }
    }
};

// All touch state in one object, so that assigning a fresh one restores the process start.
struct TouchState
{
    TouchState()
    {
        for (int32_t i = 0; i < kMaxTouches; ++i)
        {
            slots[i].touch = KestuEngine::Touch();
            // The finger id is the slot's index and stays with the slot, whichever touch uses it.
            slots[i].touch.fingerId = i;
            slots[i].touch.phase = kTouchCanceled;
            slots[i].frameStamp = 0;
            slots[i].lastTimestamp = 0.0;
            slots[i].pendingPhase = 0;
            snapshot[i] = slots[i];
        }
    }

    // Slots change as deliveries arrive; the snapshot changes only at the settle or a reset, so
    // readers see steady values during a frame.
    TouchSlot slots[kMaxTouches];
    TouchSlot snapshot[kMaxTouches];
    // One past the highest slot that may be in use, which bounds the loops over slots.
    int32_t slotHighWater = 0;
    int32_t snapshotCount = 0;
    uint32_t touchFrame = 1;
    ViewSet ignoredTouchViews;
    ViewSet mainSpaceTouchViews;
    // Finger count at the previous settle, needed to release simulated buttons when fingers lift.
    int32_t previousFingerCount = 0;
    Vector2f lastMousePosition = Vector2f(0.0f, 0.0f);
    bool mouseButton0Down = false;
    bool mouseButton1Down = false;
};

TouchState& TouchInputState()
{
    static TouchState state;
    return state;
}

struct TouchCapabilities
{
    bool touchType;
    bool radius;
    bool forceTouch;
    bool stylus;
    bool pressure;
    bool preciseStylusLocations;
};

bool s_CapabilitiesKnown = false;
TouchCapabilities s_Capabilities;

// Works the capabilities out from the platform facts on first use and keeps them until
// ForgetTouchCapabilities.
const TouchCapabilities& Capabilities()
{
    if (!s_CapabilitiesKnown)
    {
        const InputPlatformFacts& facts = GetInputPlatformFacts();
        s_Capabilities.touchType = IsOSVersionAtLeast(facts, 9, 0);
        s_Capabilities.radius = IsOSVersionAtLeast(facts, 8, 0);
        s_Capabilities.forceTouch = IsOSVersionAtLeast(facts, 9, 0) && facts.forceTouchCapable;
        s_Capabilities.stylus = IsOSVersionAtLeast(facts, 9, 1) && (facts.deviceGeneration == 27 || facts.deviceGeneration == 30);
        // Either source of force readings is enough.
        s_Capabilities.pressure = s_Capabilities.forceTouch || s_Capabilities.stylus;
        s_Capabilities.preciseStylusLocations = facts.preciseStylusLocations;
        s_CapabilitiesKnown = true;
    }
    return s_Capabilities;
}

// Restarts what is gathered per frame and drops a pending end. Position, type, radius and the
// stamps are left for MergeTouch. Pressure becomes 1 of a possible 1, which is what touches
// without force readings report.
void ResetSlotTouch(TouchSlot& slot, int32_t phase)
{
    KestuEngine::Touch& touch = slot.touch;
    touch.deltaPosition = Vector2f(0.0f, 0.0f);
    touch.deltaTime = 0.0f;
    touch.tapCount = 0;
    touch.phase = phase;
    slot.pendingPhase = 0;
    touch.pressure = 1.0f;
    touch.maximumPossiblePressure = 1.0f;
    touch.altitudeAngle = 0.0f;
    touch.azimuthAngle = 0.0f;
}

// Looks for the touch's own slot first and takes the lowest free one otherwise. A slot whose touch
// has already ended in this frame, or has an end pending, is passed over, so a platform object
// that begins again gets a second slot and the end is still reported. Null means that all slots
// are taken.
TouchSlot* FindSlot(TouchState& state, const UITouch* platformTouch, uint32_t frame)
{
    for (int32_t i = 0; i < state.slotHighWater; ++i)
    {
        TouchSlot& slot = state.slots[i];
        if (slot.platformTouch.get() != platformTouch || IsTouchFinished(slot.pendingPhase))
            continue;
        // An ended touch reported this frame is not the one beginning again.
        if (slot.frameStamp < frame || !IsTouchFinished(slot.touch.phase))
            return &slot;
    }
    for (int32_t i = 0; i < kMaxTouches; ++i)
    {
        TouchSlot& slot = state.slots[i];
        if (!slot.platformTouch)
        {
            // The strong reference keeps the platform object alive, so its address cannot be
            // reused by another touch while the slot compares against it.
            slot.platformTouch = StrongRef<UITouch>(const_cast<UITouch*>(platformTouch));
            if (state.slotHighWater < i + 1)
                state.slotHighWater = i + 1;
            return &slot;
        }
    }
    return nullptr;
}

// Folds one platform update into a slot. A began touch or the first update in a frame restarts the
// gathered values; later updates in the same frame add to them, and their phase is combined so
// that the more telling one survives.
void MergeTouch(TouchState& state, TouchSlot& slot, UITouch& platformTouch, uint32_t frame)
{
    const TouchCapabilities& capabilities = Capabilities();
    KestuEngine::Touch& touch = slot.touch;
    const int32_t phase = platformTouch.phase();
    if (phase == kTouchBegan)
    {
        // Set before the time step is computed below, so a touch begins with a deltaTime of 0.
        slot.lastTimestamp = platformTouch.timestamp();
        ResetSlotTouch(slot, phase);
    }
    else if (slot.frameStamp < frame)
    {
        ResetSlotTouch(slot, phase);
    }
    else if (IsTouchFinished(phase))
    {
        // An end in the frame the touch began is reported in the next frame,
        // so scripts always see the began first.
        if (touch.phase != kTouchBegan)
            touch.phase = phase;
        else
            slot.pendingPhase = phase;
    }
    else if (phase == kTouchMoved && touch.phase == kTouchStationary)
    {
        // Only a stationary touch is raised to moved. One that began in this frame stays began,
        // and its movement still shows in deltaPosition.
        touch.phase = kTouchMoved;
    }

    UIView* view = platformTouch.view();
    // Touches on main-space views are measured in the main view, so their positions share its
    // coordinates.
    const UIView* measuring = state.mainSpaceTouchViews.Contains(view) ? GetInputPlatformFacts().mainView : view;
    // Without this capability the type keeps its initial zero, kTouchDirect.
    if (capabilities.touchType)
        touch.type = platformTouch.type();

    CGPoint current;
    CGPoint previous;
    // The angles are set only on this path; for other touches they keep the zero given by the
    // reset.
    if (capabilities.preciseStylusLocations && capabilities.stylus && touch.type == kTouchStylus)
    {
        current = platformTouch.preciseLocationInView(measuring);
        previous = platformTouch.precisePreviousLocationInView(measuring);
        touch.azimuthAngle = static_cast<float>(platformTouch.azimuthAngleInView(measuring));
        touch.altitudeAngle = static_cast<float>(platformTouch.altitudeAngle());
    }
    else
    {
        current = platformTouch.locationInView(measuring);
        previous = platformTouch.previousLocationInView(measuring);
    }

    touch.position = ViewPointToScreen(current, measuring);
    touch.rawPosition = Vector2f(static_cast<float>(current.x), static_cast<float>(current.y));
    const Vector2f before = ViewPointToScreen(previous, measuring);
    // Summed over the frame: steps in x from 10 to 13 and from 13 to 18 give 8. Both ends are
    // converted to pixels first, so the difference is in pixels too.
    touch.deltaPosition.x += touch.position.x - before.x;
    touch.deltaPosition.y += touch.position.y - before.y;
    if (capabilities.radius)
    {
        touch.radius = static_cast<float>(platformTouch.majorRadius());
        touch.radiusVariance = static_cast<float>(platformTouch.majorRadiusTolerance());
    }
    touch.tapCount = platformTouch.tapCount();
    // A timestamp that runs backwards counts as no time instead of shortening deltaTime.
    const double interval = platformTouch.timestamp() - slot.lastTimestamp;
    touch.deltaTime += static_cast<float>(interval > 0.0 ? interval : 0.0);
    slot.lastTimestamp = platformTouch.timestamp();
    // Marks the slot as updated, which keeps the settle from turning it stationary.
    slot.frameStamp = frame;
    // Overrides the 1 of 1 from the reset where the platform supplies real force values.
    if (touch.type == kTouchStylus || capabilities.forceTouch)
    {
        touch.pressure = static_cast<float>(platformTouch.force());
        touch.maximumPossiblePressure = static_cast<float>(platformTouch.maximumPossibleForce());
    }
    if (touch.deltaTime < 0.0f)
        touch.deltaTime = 0.0f;
    if (slot.lastTimestamp < 0.0)
        slot.lastTimestamp = 0.0;
}

// The screen manager's current size; nothing before it exists.
Resolution ScreenSize()
{
    // The zero size used without a screen manager makes every converted point (0, 0).
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? Resolution{screen->GetWidth(), screen->GetHeight(), 0} : Resolution{0, 0, 0};
}

// A touch with a pending end does not count as live, although its visible phase is still began.
bool HoldsLiveTouch(const TouchSlot& slot)
{
    return slot.platformTouch && !IsTouchFinished(slot.touch.phase) && !IsTouchFinished(slot.pendingPhase);
}

// Builds the part shared by move and button events. GUI events count y from the top, so with a
// screen height of 1000 a mouse y of 300 becomes 700.
InputEvent FillMouseEvent(const InputManager& input, int32_t activeTouches)
{
    const TouchState& state = TouchInputState();
    InputEvent event(0);
    const Vector3f mouse = input.GetMousePosition();
    event.mousePosition = Vector2f(mouse.x, static_cast<float>(ScreenSize().height) - mouse.y);
    event.delta = input.GetMouseDelta();
    event.pressure = 1.0f;
    // The highest tap count among the first activeTouches snapshot entries, but at least 1, so a
    // double tap arrives as a click count of 2.
    int32_t clicks = 1;
    for (int32_t i = 0; i < activeTouches && i < state.snapshotCount; ++i)
    {
        if (state.snapshot[i].touch.tapCount > clicks)
            clicks = state.snapshot[i].touch.tapCount;
    }
    event.clickCount = clicks;
    return event;
}

// Queues one event for a press and two for a release.
void QueueButtonEvent(GUIEventManager* queue, const InputManager& input, int32_t activeTouches, int32_t button, bool pressed)
{
    if (queue == nullptr)
        return;
    InputEvent event = FillMouseEvent(input, activeTouches);
    event.type = pressed ? kEventMouseDown : kEventMouseUp;
    event.button = button;
    queue->QueueEvent(event);
    if (!pressed)
    {
        // A release far off screen, so nothing under the last position keeps hover.
        event.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
        queue->QueueEvent(event);
    }
}

// Derives mouse keys, position and GUI events from the snapshot, so it must run after the snapshot
// is taken. Keys and position go to the input manager first, because the events read the position
// and delta back from there.
void SimulateMouseWithTouches()
{
    TouchState& state = TouchInputState();
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const int32_t fingers = CountActiveDirectTouches();
    if (input->GetSimulateMouseWithTouches())
    {
        // Finger count n holds buttons 0 to n - 1. Going from three fingers to one keeps button 0
        // down and releases 1 and 2. Buttons outside both counts are not touched, which leaves
        // keys set by other sources alone.
        for (int32_t button = 0; button < 3; ++button)
        {
            if (button < fingers)
                input->SetKeyState(MouseButtonKey(button), true);
            else if (button < state.previousFingerCount)
                input->SetKeyState(MouseButtonKey(button), false);
        }
    }
    // Kept up to date even while simulation is off, so switching it on compares against the latest
    // count.
    state.previousFingerCount = fingers;

    // With no touches the mouse keeps its position and delta. This also keeps the divisor below
    // above zero.
    if (state.snapshotCount > 0)
    {
        // Indirect touches are left out of the sum but counted in the divisor.
        Vector2f sum(0.0f, 0.0f);
        for (int32_t i = 0; i < state.snapshotCount; ++i)
        {
            if (state.snapshot[i].touch.type != kTouchIndirect)
            {
                sum.x += state.snapshot[i].touch.position.x;
                sum.y += state.snapshot[i].touch.position.y;
            }
        }
        const float count = static_cast<float>(state.snapshotCount);
        const Vector2f average(sum.x / count, sum.y / count);
        input->SetMousePosition(average);
        input->SetMouseDelta(Vector2f(average.x - state.lastMousePosition.x, average.y - state.lastMousePosition.y));
        input->SetMouseScrollDelta(Vector2f(0.0f, 0.0f));
        state.lastMousePosition = average;
    }

    GUIEventManager* queue = GetGUIEventManagerPtr();
    const bool button0 = 0 < fingers;
    const bool button1 = 1 < fingers;
    const Vector2f& delta = input->GetMouseDelta();
    const Vector2f& scroll = input->GetMouseScrollDelta();
    // Compares squared lengths, so the threshold of 1e-6 stands for a movement of 0.001.
    if (queue != nullptr && delta.x * delta.x + delta.y * delta.y + scroll.x * scroll.x + scroll.y * scroll.y > 1e-6f)
    {
        InputEvent move = FillMouseEvent(*input, fingers);
        move.type = kEventMouseMove;
        move.button = 0;
        // The flags still hold the previous settle's state here, so a finger that has just landed
        // gives a move before its press, not a drag. When both buttons are held, button 1 is the
        // one reported.
        if (button0 && state.mouseButton0Down)
            move.type = kEventMouseDrag;
        if (button1 && state.mouseButton1Down)
        {
            move.type = kEventMouseDrag;
            move.button = 1;
        }
        queue->QueueEvent(move);
    }
    // Events are queued only on a change. The flag follows even without a queue, so a queue
    // created later gets no outdated press.
    if (button0 != state.mouseButton0Down)
    {
        QueueButtonEvent(queue, *input, fingers, 0, button0);
        state.mouseButton0Down = button0;
    }
    if (button1 != state.mouseButton1Down)
    {
        QueueButtonEvent(queue, *input, fingers, 1, button1);
        state.mouseButton1Down = button1;
    }
}
}

// Scales by the share of the view's extent and flips y. In a 400 by 800 view on an 800 by 1600
// screen, point (100, 200) becomes (200, 1200).
Vector2f ViewPointToScreen(const CGPoint& point, const UIView* view)
{
    const Resolution screen = ScreenSize();
    const CGRect bounds = view != nullptr ? view->bounds() : CGRect();
    // A view without extent maps everything to its origin instead of dividing by zero.
    const double u = bounds.size.width > 0.0 ? point.x / bounds.size.width : 0.0;
    const double v = bounds.size.height > 0.0 ? point.y / bounds.size.height : 0.0;
    return Vector2f(static_cast<float>(screen.width * u), static_cast<float>(screen.height * (1.0 - v)));
}

// Takes the touches that changed and the full set still known to the platform. It can run several
// times between settles, and all those calls share one frame number.
void ProcessPlatformTouches(const UITouchSet& touches, const UITouchSet& allTouches)
{
    TouchState& state = TouchInputState();
    const uint32_t frame = state.touchFrame;
    for (UITouch* platformTouch : touches)
    {
        // Checked before a slot is looked up, so ignored views never use one.
        if (state.ignoredTouchViews.Contains(platformTouch->view()))
            continue;
        TouchSlot* slot = FindSlot(state, platformTouch, frame);
        if (slot == nullptr)
        {
            LogMessageWithLocation("Out of free touches!", 0, "", 157, kLogModeError);
            // Only this touch is dropped; the rest of the delivery is still handled.
            continue;
        }
        MergeTouch(state, *slot, *platformTouch, frame);
    }

    for (int32_t i = 0; i < state.slotHighWater; ++i)
    {
        TouchSlot& slot = state.slots[i];
        // A live slot missing from the full set would never receive its end. Cancelling it lets
        // the next settle publish the cancel and free the slot. Pending ends are not live and keep
        // their own phase.
        if (HoldsLiveTouch(slot) && !allTouches.containsObject(slot.platformTouch.get()))
        {
            slot.touch.phase = kTouchCanceled;
            LogMessageWithLocation("Stale touch detected!", 0, "", 397, kLogModeError);
        }
    }
}

// Runs once per frame. The steps build on each other: phases are settled before the copy, and
// slots are freed after it so that scripts see each end once.
void UpdateTouchesForFrame()
{
    TouchState& state = TouchInputState();
    const uint32_t frame = state.touchFrame;
    // Delivers ends held back by MergeTouch. A touch that begins and ends in frame 5 has stamp 5
    // and is published as began; at the settle of frame 6 it becomes ended. This must precede the
    // stationary pass, which would renew the stamp and keep the end from being delivered.
    for (int32_t i = 0; i < state.slotHighWater; ++i)
    {
        TouchSlot& slot = state.slots[i];
        if (slot.platformTouch && slot.frameStamp < frame && !IsTouchFinished(slot.touch.phase) && IsTouchFinished(slot.pendingPhase))
        {
            slot.touch.phase = slot.pendingPhase;
            slot.pendingPhase = 0;
            slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
            slot.frameStamp = frame;
        }
    }
    for (int32_t i = 0; i < state.slotHighWater; ++i)
    {
        TouchSlot& slot = state.slots[i];
        // No update arrived in this frame, so the finger is resting and its movement is cleared.
        if (slot.platformTouch && slot.frameStamp < frame && !IsTouchFinished(slot.touch.phase))
        {
            slot.touch.phase = kTouchStationary;
            slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
            slot.frameStamp = frame;
        }
    }

    int32_t count = 0;
    // Packs the used slots together: slots 0 and 2 become entries 0 and 1, while fingerId still
    // says 0 and 2.
    for (int32_t i = 0; i < state.slotHighWater; ++i)
    {
        if (state.slots[i].platformTouch)
            state.snapshot[count++] = state.slots[i];
    }
    // Entries beyond the new count let go of their platform touches, which would otherwise stay
    // alive.
    for (int32_t i = count; i < state.snapshotCount; ++i)
        state.snapshot[i].platformTouch.reset();
    state.snapshotCount = count;
    // From here on, new deliveries belong to the next frame and find the stamps out of date.
    ++state.touchFrame;

    int32_t highest = -1;
    for (int32_t i = 0; i < state.slotHighWater; ++i)
    {
        TouchSlot& slot = state.slots[i];
        // Finished touches were published just above, so their slots can be reused. If slot 0
        // ended and slot 2 is live, the high-water mark stays 3 and slot 0 is the next one taken.
        if (!slot.platformTouch || IsTouchFinished(slot.touch.phase))
            slot.platformTouch.reset();
        else
            highest = i;
    }
    state.slotHighWater = highest + 1;

    SimulateMouseWithTouches();
    PollGameControllers();
}

// Drops all touches without publishing ends. View registrations and the mouse state are kept, so
// the next settle sees zero fingers and still queues the releases for simulated buttons that were
// down.
void ResetTouches()
{
    TouchState& state = TouchInputState();
    for (int32_t i = 0; i < kMaxTouches; ++i)
    {
        TouchSlot& slot = state.slots[i];
        slot.platformTouch.reset();
        slot.touch.fingerId = i;
        slot.frameStamp = 0;
        slot.touch.phase = kTouchCanceled;
        slot.pendingPhase = 0;
        state.snapshot[i].platformTouch.reset();
    }
    state.slotHighWater = 0;
    state.snapshotCount = 0;
}

void ResetTouchInput()
{
    // Safe against old stamps only because ResetTouches also returns them to 0; a stamp above the
    // frame number would look like an update already made.
    TouchInputState().touchFrame = 1;
    ResetTouches();
    ClearAcceleration();
}

// Unlike ResetTouchInput, this also forgets the registered views and the mouse state. The cached
// capabilities live outside the state object and remain.
void ResetTouchInputToProcessStart()
{
    TouchInputState() = TouchState();
    ClearAcceleration();
}

void ShutdownTouchInput()
{
    ResetTouches();
    ClearAcceleration();
    // The callback is optional and is called only when the platform facts supply one.
    if (GetInputPlatformFacts().endDeviceOrientationNotifications != nullptr)
        GetInputPlatformFacts().endDeviceOrientationNotifications();
}

int32_t GetTouchCount()
{
    return TouchInputState().snapshotCount;
}

// The index is a place in the snapshot, not a finger id. Outside 0 to count - 1 it returns false
// and leaves out unchanged.
bool GetTouch(int32_t index, KestuEngine::Touch& out)
{
    const TouchState& state = TouchInputState();
    if (index < 0 || index >= state.snapshotCount)
        return false;
    out = state.snapshot[index].touch;
    return true;
}

// Counts snapshot entries that are neither finished nor indirect, so a touch published as ended no
// longer holds a simulated button.
int32_t CountActiveDirectTouches()
{
    const TouchState& state = TouchInputState();
    int32_t count = 0;
    for (int32_t i = 0; i < state.snapshotCount; ++i)
    {
        const TouchSlot& entry = state.snapshot[i];
        if (entry.platformTouch && !IsTouchFinished(entry.touch.phase) && entry.touch.type != kTouchIndirect)
            ++count;
    }
    return count;
}

// Removing the view from both sets first gives it at most one kind. A kind other than the two
// tested simply unregisters it.
void SetTouchViewKind(UIView* view, int32_t kind)
{
    TouchState& state = TouchInputState();
    state.ignoredTouchViews.Remove(view);
    state.mainSpaceTouchViews.Remove(view);
    if (kind == kTouchViewIgnored)
        state.ignoredTouchViews.Add(view);
    else if (kind == kTouchViewMainSpace)
        state.mainSpaceTouchViews.Add(view);
}

// Reports false while there is no main view.
bool IsMultipleTouchEnabled()
{
    const UIView* mainView = GetInputPlatformFacts().mainView;
    return mainView != nullptr && mainView->isMultipleTouchEnabled();
}

bool IsTouchPressureSupported()
{
    return Capabilities().pressure;
}

// The next use works the capabilities out again, which is needed once the platform facts have
// changed.
void ForgetTouchCapabilities()
{
    s_CapabilitiesKnown = false;
}
