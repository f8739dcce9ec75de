#pragma once

#include "Runtime/ParticleSystem/Rendering/ParticleGeometryJobData.h"

// A camera at the origin looking down -z, size limits that never bite, the
// default vertex layout.
inline ParticleGeometryJobData MakeParticleTestJob()
{
    ParticleGeometryJobData job;
    job.viewMatrix.SetIdentity();
    job.inverseViewMatrix.SetIdentity();
    job.modelMatrix.SetIdentity();
    job.modelViewMatrix.SetIdentity();
    job.systemRotation.SetIdentity();
    job.depthRow[2] = 1.0f;
    job.sizeLimits.maxConstant = 1e9f;
    SetDefaultParticleStreams(job.builtStreams);
    return job;
}
