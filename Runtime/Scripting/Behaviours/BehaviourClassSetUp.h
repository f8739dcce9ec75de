#pragma once

// The VurdelBehaviour class's start-up and clean-up: its message handler and
// old field names, the execution-order table, the services the object model
// asks of script components, the script message hook, the by-name method
// map, the coroutine release queue's drain, OnDisable of the ScriptableObjects
// before all objects are destroyed, and the animation binding of m_Enabled. Main thread, from the class registry.
void InitializeVurdelBehaviourClass();
void CleanupVurdelBehaviourClass();
