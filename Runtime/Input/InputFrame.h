#pragma once

// What the shell calls to feed input each frame.
//
// At start-up, after the main view exists: ConnectHardwareKeyboard, so keys
// reach the input manager. Each display-link tick, before PlayerLoop: a
// replay (when the player was given one) applies its lines for the frame
// (InputReplayPlayer::ApplyFrame), then StartInputFrame.

// The motion samples, then the touches settled into the frame's snapshot
// (which also drives the mouse and polls the game controllers).
void StartInputFrame();

// Hardware key presses and releases set the input manager's key states.
void ConnectHardwareKeyboard();
void DisconnectHardwareKeyboard();
