#pragma once

class MessageIdentifier;
struct MessageData;

// Sends the message to every game object that exists and is active in the
// hierarchy when its turn comes; the IDs are collected first, so receivers
// may create and destroy game objects. Main thread.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message);
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, bool argument);
// Each receiver gets its own copy of `data`.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, const MessageData& data);
