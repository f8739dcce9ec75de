/*
 * Keeps one entry per finger id and turns Begin, Move, End and Cancel into callbacks on the
 * finger's view. Each call checks the entry's state, writes the new touch state through Update and
 * hands it to Deliver, which runs the view's code at once. Two flags steer this: down says whether
 * the finger may move or lift, and reported whether its touch appears in events. Lifting a finger
 * does not erase its entry, so the touch object is used again.
 */
#include "PlatformLayer/UIKit/Input/UITouchScreen.h"

UITouchScreen::Finger* UITouchScreen::Find(int32_t finger)
{
    for (Finger& entry : m_Fingers)
    {
        if (entry.id == finger)
            return &entry;
    }
    return nullptr;
}

const UITouchScreen::Finger* UITouchScreen::Find(int32_t finger) const
{
    return const_cast<UITouchScreen*>(this)->Find(finger);
}

bool UITouchScreen::IsDown(int32_t finger) const
{
    const Finger* entry = Find(finger);
    return entry != nullptr && entry->down;
}

int32_t UITouchScreen::GetDownCount() const
{
    int32_t count = 0;
    for (const Finger& entry : m_Fingers)
        count += entry.down ? 1 : 0;
    return count;
}

UITouch* UITouchScreen::GetTouch(int32_t finger) const
{
    const Finger* entry = Find(finger);
    return entry != nullptr ? entry->touch.get() : nullptr;
}

void UITouchScreen::Update(Finger& finger, UITouchPhase phase, const CGPoint& point, double timestamp)
{
    UITouch& touch = *finger.touch;
    UITouch::State state;
    state.phase = phase;
    state.timestamp = timestamp;
    // A reused touch still holds the last point of its former use, so a beginning takes its own
    // point as the previous one. A move from (10, 10) to (15, 10) reads (10, 10) here, before
    // SetState overwrites it.
    state.previousLocation = phase == UITouchPhaseBegan ? point : touch.locationInView(touch.view());
    state.location = point;
    state.preciseLocation = point;
    state.precisePreviousLocation = state.previousLocation;
    state.traits = finger.traits;
    touch.SetState(state);
}

void UITouchScreen::Deliver(Finger& finger)
{
    // The touch and its view stay alive through the callback, whatever the
    // view does with either.
    StrongRef<UITouch> touch = finger.touch;
    StrongRef<UIView> view(touch->view());
    UITouchSet changed;
    changed.add(touch.get());
    UITouchSet all;
    for (const Finger& entry : m_Fingers)
    {
        if (entry.reported)
            all.add(entry.touch.get());
    }
    const UIEvent event(all);
    // A touch without a view still has its state updated; only the callback is left out.
    if (view.get() == nullptr)
        return;
    switch (touch->phase())
    {
        case UITouchPhaseBegan: view->touchesBegan(changed, event); break;
        case UITouchPhaseEnded: view->touchesEnded(changed, event); break;
        case UITouchPhaseCancelled: view->touchesCancelled(changed, event); break;
        default: view->touchesMoved(changed, event); break;
    }
}

bool UITouchScreen::Begin(int32_t finger, UIView* view, const CGPoint& point, double timestamp, const UITouchTraits& traits)
{
    Finger* entry = Find(finger);
    if (entry != nullptr && entry->down)
        return false;
    if (entry == nullptr)
    {
        // Growing the vector may move the entries. A callback that begins another finger can thus
        // invalidate Finger pointers, which is why Finish looks its entry up again after delivery.
        m_Fingers.push_back(Finger());
        entry = &m_Fingers.back();
        entry->id = finger;
        entry->touch = MakeObject<UITouch>();
    }
    entry->traits = traits;
    // Both flags are set before Deliver, so the first event already includes this touch.
    entry->down = true;
    entry->reported = true;
    // The view is fixed for the whole touch: later moves go to it even when the point leaves its
    // area.
    entry->touch->SetView(view);
    Update(*entry, UITouchPhaseBegan, point, timestamp);
    Deliver(*entry);
    return true;
}

bool UITouchScreen::Move(int32_t finger, const CGPoint& point, double timestamp)
{
    Finger* entry = Find(finger);
    if (entry == nullptr || !entry->down)
        return false;
    Update(*entry, UITouchPhaseMoved, point, timestamp);
    if (entry->reported)
        Deliver(*entry);
    return true;
}

bool UITouchScreen::Finish(int32_t finger, UITouchPhase phase, double timestamp)
{
    Finger* entry = Find(finger);
    if (entry == nullptr || !entry->down)
        return false;
    // The end is reported at the last known point, so the current and previous locations are
    // equal.
    Update(*entry, phase, entry->touch->locationInView(entry->touch->view()), timestamp);
    // Cleared before delivery, so the callback already sees the finger as up.
    entry->down = false;
    if (entry->reported)
        Deliver(*entry);
    // The event that reports the end still holds the touch; later ones do not.
    Find(finger)->reported = false;
    return true;
}

bool UITouchScreen::End(int32_t finger, double timestamp)
{
    return Finish(finger, UITouchPhaseEnded, timestamp);
}

bool UITouchScreen::Cancel(int32_t finger, double timestamp)
{
    return Finish(finger, UITouchPhaseCancelled, timestamp);
}

bool UITouchScreen::Forget(int32_t finger)
{
    Finger* entry = Find(finger);
    if (entry == nullptr || !entry->down)
        return false;
    // The touch object keeps its last phase and view, and no callback runs.
    entry->down = false;
    entry->reported = false;
    return true;
}
