/*
 * Supplies the mesh detail as an empty string for every object.
 */
#include "Runtime/Physics/StandIns/MeshColliderDetail.h"

core::string PendingMeshDetail(Object&) { return core::string(); }
