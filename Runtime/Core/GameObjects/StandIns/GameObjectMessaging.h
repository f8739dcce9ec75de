#pragma once
// Stand-in: the message broadcast of the object lookup rules, until they land.
class MessageIdentifier;
struct MessageData;

// Every game object alive and active when the call begins receives the
// message; receivers may destroy or deactivate others meanwhile.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, MessageData& data);
