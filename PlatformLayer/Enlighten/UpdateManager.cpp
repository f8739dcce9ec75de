/*
 * Lights a set of systems and probe sets on the CPU. Callers' changes become commands that one
 * command thread runs in order, or that run at once in the caller's thread when the manager is
 * recording; a solve is a command too, so it sees the changes queued before it and none queued
 * later. It makes two passes over texel rows shared out among workers: the first writes direct and
 * environment light and sums it per cluster, the second adds one bounce from those clusters.
 * Probes and output textures are filled after both passes.
 */
#include "PlatformLayer/Enlighten/UpdateManager.h"

#include "PlatformLayer/Enlighten/ProbeLighting.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <cstdio>

namespace Enlighten
{
bool LightArriving(const InputLight& light, const float (&point)[3], float (&toLight)[3], float& attenuation)
{
    attenuation = 1;
    // Any type other than point or spot counts as directional, with no distance and no falloff.
    // The direction is only negated, so it has to be of unit length already.
    if (light.type != kPointLight && light.type != kSpotLight)
    {
        for (int i = 0; i < 3; ++i)
            toLight[i] = -light.direction[i];
        return true;
    }
    float d2 = 0;
    for (int i = 0; i < 3; ++i)
    {
        toLight[i] = light.position[i] - point[i];
        d2 += toLight[i] * toLight[i];
    }
    float d = std::sqrt(d2);
    // A point at the light itself has no direction, and leaving here also avoids dividing by zero
    // below. A point exactly at the range gets nothing.
    if (d <= 0 || d >= light.range)
        return false;
    for (float& v : toLight)
        v /= d;
    // The falloff table runs from the range's end (entry 0) to the light (entry 15).
    float at = (1 - d / light.range) * 15;
    // Stopping at 14 keeps index + 1 inside the 16 entries. At distance 3 of range 10, at is 10.5,
    // so the result lies halfway between entries 10 and 11.
    int index = std::clamp(static_cast<int>(at), 0, 14);
    float t = at - index;
    attenuation = light.falloff[index] * (1 - t) + light.falloff[index + 1] * t;
    if (light.type == kSpotLight)
    {
        // Full light inside the inner cone, a linear ramp to none at the outer one.
        float cosine = -(toLight[0] * light.direction[0] + toLight[1] * light.direction[1] + toLight[2] * light.direction[2]);
        // Both angles are full cone angles, so they are halved before the cosine. The narrower
        // cone has the larger cosine; when inner is not larger than outer there is no ramp to
        // divide by, and the cone gets a hard edge.
        float outer = std::cos(light.outerAngle * 0.5f), inner = std::cos(light.innerAngle * 0.5f);
        float cone = inner > outer ? (cosine - outer) / (inner - outer) : (cosine >= outer ? 1.0f : 0.0f);
        attenuation *= std::clamp(cone, 0.0f, 1.0f);
    }
    return true;
}

namespace
{
// The raw id bytes in a form that a map can order and that can be compared with ==.
std::array<uint8_t, 16> Key(const SystemId& id)
{
    std::array<uint8_t, 16> key;
    std::memcpy(key.data(), id.bytes, 16);
    return key;
}

// Rows of the systems handed out to the workers one at a time.
struct SolveJob
{
    struct Item
    {
        CpuSystem* system;
        int32_t row;
        size_t partial; // the row's cluster sums in partials
    };
    std::vector<Item> items;
    // Per row and cluster: the summed direct light of the row's linked
    // texels and their link count (4 floats), reduced in row order so the
    // result does not depend on which thread took which row.
    std::vector<float> partials;
    // The next item to hand out; it has to be set back to 0 before each pass.
    std::atomic<size_t> next{0};
    const std::vector<InputLight>* lights = nullptr;
    const float (*environment)[3] = nullptr;
    // Filled between the passes with 3 floats per cluster. The workers only read it during pass 1.
    std::map<CpuSystem*, std::vector<float>> clusterLight;
    float bounceScale = 1;
};

// The environment is added whole, whatever the normal, while each light counts by the cosine
// between it and the normal. Lights behind the surface are skipped, as a negative cosine would
// take light away.
void DirectAndEnvironment(const InputTexel& texel, const std::vector<InputLight>& lights, const float (&environment)[3], float (&out)[3])
{
    for (int c = 0; c < 3; ++c)
        out[c] = environment[c];
    for (const InputLight& light : lights)
    {
        float toLight[3];
        float attenuation = 1;
        if (!LightArriving(light, texel.position, toLight, attenuation))
            continue;
        float nDotL = texel.normal[0] * toLight[0] + texel.normal[1] * toLight[1] + texel.normal[2] * toLight[2];
        if (nDotL <= 0)
            continue;
        for (int c = 0; c < 3; ++c)
            out[c] += nDotL * light.colour[c] * light.intensity * attenuation;
    }
}
// Covers the rows from begin up to but not including end. It overwrites the output, so light from
// an earlier solve does not build up, and it must run before BounceRows adds to the same texels.
void DirectRows(CpuSystem& system, const std::vector<InputLight>& lights, const float (&environment)[3], int32_t begin, int32_t end)
{
    const InputWorkspace& workspace = *system.GetInputWorkspace();
    std::vector<float>& output = system.MutableOutput();
    for (size_t index = static_cast<size_t>(begin) * workspace.width; index < static_cast<size_t>(end) * workspace.width; ++index)
    {
        float light[3];
        DirectAndEnvironment(workspace.texels[index], lights, environment, light);
        for (int c = 0; c < 3; ++c)
            output[index * 4 + c] = light[c];
        output[index * 4 + 3] = 1;
    }
}

// Reads the per-cluster light and never other texels' output, so rows can run at the same time in
// any order and one solve gives exactly one bounce.
void BounceRows(CpuSystem& system, const std::vector<float>& clusterLight, float bounceScale, int32_t begin, int32_t end)
{
    const InputWorkspace& workspace = *system.GetInputWorkspace();
    std::vector<float>& output = system.MutableOutput();
    const std::vector<float>& albedo = system.ClusterAlbedo();
    const std::vector<float>& emission = system.ClusterEmission();
    for (size_t index = static_cast<size_t>(begin) * workspace.width; index < static_cast<size_t>(end) * workspace.width; ++index)
    {
        const InputTexel& texel = workspace.texels[index];
        for (uint32_t l = 0; l < texel.linkCount; ++l)
        {
            const ClusterLink& link = workspace.links[texel.firstLink + l];
            for (int c = 0; c < 3; ++c)
            {
                // With albedo 0.5, arriving light 2 and emission 0.1 the cluster sends on 1.1; a
                // link weight of 0.25 at scale 1 then adds 0.275 to the texel.
                const float leaving = albedo[link.cluster * 3 + c] * clusterLight[link.cluster * 3 + c] + emission[link.cluster * 3 + c];
                output[index * 4 + c] += bounceScale * link.weight * leaving;
            }
        }
    }
}

// Neighbouring texels mostly gather from the same clusters. One link slot
// at a time, the light of a run of texels whose link in that slot names one
// cluster is added up in registers and stored once, instead of every texel
// loading and storing the same sums (each add waiting for the last store).
void SumRowIntoClusters(const CpuSystem& system, int32_t row, float* sums)
{
    const InputWorkspace& workspace = *system.GetInputWorkspace();
    // The output must hold just the direct and environment light of this row here: DirectRows has
    // to have run for it, and BounceRows must not have.
    const float* direct = system.Output().data();
    const size_t begin = static_cast<size_t>(row) * workspace.width, end = begin + workspace.width;
    // The longest link list in the row sets the number of sweeps; texels with fewer links sit out
    // the later ones.
    uint32_t slots = 0;
    for (size_t index = begin; index < end; ++index)
        slots = std::max(slots, workspace.texels[index].linkCount);
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        uint32_t cluster = 0xFFFFFFFFu;
        float r = 0, g = 0, b = 0, n = 0;
        // Stores the finished run and clears the sums. It has to be called before cluster changes
        // and once more after the last texel, or that run's light would be lost or go to the wrong
        // cluster. Before the first run it does nothing.
        auto flush = [&] {
            if (cluster == 0xFFFFFFFFu)
                return;
            float* sum = sums + static_cast<size_t>(cluster) * 4;
            sum[0] += r;
            sum[1] += g;
            sum[2] += b;
            sum[3] += n;
            r = g = b = n = 0;
        };
        for (size_t index = begin; index < end; ++index)
        {
            const InputTexel& texel = workspace.texels[index];
            if (slot >= texel.linkCount)
                continue;
            const uint32_t linked = workspace.links[texel.firstLink + slot].cluster;
            // Clusters 4, 4, 4, 7 in one slot make two stores instead of four. A texel without
            // this slot does not end a run.
            if (linked != cluster)
            {
                flush();
                cluster = linked;
            }
            // The link weight plays no part here: each linked texel counts as 1, and n becomes the
            // divisor of the mean in Solve.
            r += direct[index * 4 + 0];
            g += direct[index * 4 + 1];
            b += direct[index * 4 + 2];
            n += 1;
        }
        flush();
    }
}

// Rows handed out one at a time; pass 0 writes the direct and environment
// light, pass 1 adds the bounce from the clusters.
class RowWorker : public IWorker
{
public:
    // One worker object serves all threads of a pass; what changes during the pass lives in the
    // job.
    RowWorker(SolveJob& job, int pass) : m_Job(job), m_Pass(pass) {}
    bool Step(uint64_t) override
    {
        // Relaxed order is enough, because the counter only has to give out each index once and
        // the items do not change during a pass.
        size_t at = m_Job.next.fetch_add(1, std::memory_order_relaxed);
        if (at >= m_Job.items.size())
            return false;
        const SolveJob::Item& item = m_Job.items[at];
        if (m_Pass == 0)
        {
            DirectRows(*item.system, *m_Job.lights, *m_Job.environment, item.row, item.row + 1);
            // Each row has its own block in partials and its own texels in the output, so the
            // threads need no lock.
            SumRowIntoClusters(*item.system, item.row, m_Job.partials.data() + item.partial);
        }
        else
            BounceRows(*item.system, m_Job.clusterLight.at(item.system), m_Job.bounceScale, item.row, item.row + 1);
        return true;
    }

private:
    SolveJob& m_Job;
    int m_Pass;
};

} // namespace

// With all entries at 1 a light keeps its full strength up to its range and stops there, as
// LightArriving returns false from the range on.
void GetDefaultFalloffTable(float (&table)[16])
{
    for (float& value : table)
        value = 1.0f;
}

std::string IdToHex(const SystemId& id)
{
    char text[33];
    // Each call writes two digits and a terminator that the next call overwrites; the last
    // terminator lands in the 33rd char.
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", id.bytes[i]);
    return text;
}

CpuSystem::~CpuSystem() { SetOutputTextures(nullptr, nullptr); }

// Takes over the caller's reference without adding one, and releases the textures it replaces.
// Passing a texture that is already set in the same place keeps it, so its reference is not
// dropped while it is still in use.
void CpuSystem::SetOutputTextures(IGpuTexture* irradiance, IGpuTexture* directionality)
{
    if (m_Irradiance != nullptr && m_Irradiance != irradiance)
        m_Irradiance->Release();
    if (m_Directionality != nullptr && m_Directionality != directionality)
        m_Directionality->Release();
    m_Irradiance = irradiance;
    m_Directionality = directionality;
}

namespace
{
// The solved irradiance into the irradiance block; the directionality block
// gets the texel normals as 0.5 + 0.5 n, the direction this solve treats as
// dominant.
void WriteOutputTextures(CpuSystem& system, bool directional)
{
    const InputWorkspace& workspace = *system.GetInputWorkspace();
    if (IGpuTexture* texture = system.GetOutputTexture(0))
    {
        IGpuTextureUpdater& updater = *texture->GetUpdater();
        // Texture and workspace may differ in size, so only the part they share is copied.
        const int32_t width = std::min(updater.GetWidth(), workspace.width), height = std::min(updater.GetHeight(), workspace.height);
        // The buffer is as wide as the texture, because WriteRow is given a full texture row. With
        // a texture 64 wide and a workspace 50 wide, columns 50 to 63 stay zero.
        std::vector<float> row(static_cast<size_t>(std::max(updater.GetWidth(), 0)) * 4, 0.0f);
        for (int32_t y = 0; y < height; ++y)
        {
            std::copy_n(system.Output().begin() + static_cast<size_t>(y) * workspace.width * 4, static_cast<size_t>(width) * 4, row.begin());
            updater.WriteRow(y, row.data());
        }
    }
    IGpuTexture* texture = system.GetOutputTexture(1);
    if (texture == nullptr || !directional)
        return;
    IGpuTextureUpdater& updater = *texture->GetUpdater();
    const int32_t width = std::min(updater.GetWidth(), workspace.width), height = std::min(updater.GetHeight(), workspace.height);
    std::vector<float> row(static_cast<size_t>(std::max(updater.GetWidth(), 0)) * 4, 0.0f);
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const InputTexel& texel = workspace.texels[static_cast<size_t>(y) * workspace.width + x];
            // Moves -1..1 into 0..1: the normal (0, 0, -1) is stored as (0.5, 0.5, 0).
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = 0.5f + 0.5f * texel.normal[c];
            row[x * 4 + 3] = 1.0f;
        }
        updater.WriteRow(y, row.data());
    }
}
} // namespace

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, bool recording)
    : m_Properties(properties), m_Recording(recording)
{
    if (m_Recording)
        return;
    // The workers start here, on the thread that makes the manager, so what
    // they say at their start comes at a fixed point of the host's frame
    // rather than whenever the command thread reaches its first solve.
    IThreadGroup* group = m_Properties.threadGroup;
    if (group != nullptr && group->GetThreadCount() > 0)
    {
        group->Start();
        m_ThreadGroupStarted = true;
    }
    // Started last, since Solve reads m_ThreadGroupStarted on this thread without a lock.
    m_CommandThread = std::thread([this] { CommandLoop(); });
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager() { StopCommandThread(); }

// Does nothing when there is no running command thread, so a second call is harmless. The queue is
// drained first, then the thread is joined, and only then is the thread group stopped, as a
// running solve still needs its workers.
void MultithreadCpuUpdateManager::StopCommandThread()
{
    if (!m_CommandThread.joinable())
        return;
    FlushAndWait();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.notify_all();
    m_CommandThread.join();
    if (m_ThreadGroupStarted && m_Properties.threadGroup != nullptr)
        m_Properties.threadGroup->Stop();
    m_ThreadGroupStarted = false;
}

// The system belongs to the caller until EnqueueAddSystem hands it to the manager.
CpuSystem* MultithreadCpuUpdateManager::CreateSystem(const SystemId& id, const InputWorkspace* workspace, const void* visibility)
{
    if (workspace == nullptr)
        return nullptr;
    return new CpuSystem(id, workspace, visibility);
}

// Commands run in the order they are queued. When recording, the command runs with the mutex held,
// so a command must not call anything that takes the mutex again, such as Enqueue itself.
void MultithreadCpuUpdateManager::Enqueue(std::string record, std::function<void()> command)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Recording)
    {
        m_Log.push_back(std::move(record));
        // Recorded commands still take effect, in the caller's thread.
        command();
        return;
    }
    m_Queue.push_back(std::move(command));
    m_Wake.notify_one();
}

void MultithreadCpuUpdateManager::CommandLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Quit || !m_Queue.empty(); });
        // The wait ended with an empty queue, so this is the quit request; commands still queued
        // at that time are run first.
        if (m_Queue.empty())
            return;
        std::function<void()> command = std::move(m_Queue.front());
        m_Queue.pop_front();
        // Set before the lock is dropped. Otherwise the queue could look empty and the manager
        // idle while the last command is still running.
        m_Executing = true;
        // The command runs unlocked, so callers can go on queueing and asking IsBusy during a long
        // solve.
        lock.unlock();
        command();
        lock.lock();
        m_Executing = false;
        if (m_Queue.empty())
            m_Idle.notify_all();
    }
}

bool MultithreadCpuUpdateManager::IsBusy()
{
    if (m_Recording)
        return m_RecordedBusy.load();
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Executing || !m_Queue.empty();
}

// Waits until the queue is empty and no command runs. It must not be called from within a command,
// which would wait for its own end.
void MultithreadCpuUpdateManager::FlushAndWait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Recording)
    {
        m_Log.push_back("FlushAndWait");
        return;
    }
    m_Idle.wait(lock, [this] { return !m_Executing && m_Queue.empty(); });
}

void MultithreadCpuUpdateManager::EnqueueAddSystem(CpuSystem* system)
{
    // The id for the record is read at once, while the map changes only when the command runs. The
    // manager then owns the system, and adding another with the same id deletes the earlier one.
    Enqueue("AddSystem " + IdToHex(system->GetId()), [this, system] { m_Systems[Key(system->GetId())].reset(system); });
}

void MultithreadCpuUpdateManager::EnqueueRemoveSystem(const SystemId& id)
{
    // Erasing the entry destroys the system, which also releases its output textures, so pointers
    // from FindSystem end here.
    Enqueue("RemoveSystem " + IdToHex(id), [this, id] { m_Systems.erase(Key(id)); });
}

void MultithreadCpuUpdateManager::EnqueueAddProbeSet(ProbeSet* probeSet)
{
    // Ownership passes to the manager when the command runs, as with systems.
    Enqueue("AddProbeSet " + IdToHex(probeSet->id), [this, probeSet] { m_ProbeSets[Key(probeSet->id)].reset(probeSet); });
}

void MultithreadCpuUpdateManager::EnqueueRemoveProbeSet(const SystemId& id)
{
    Enqueue("RemoveProbeSet " + IdToHex(id), [this, id] { m_ProbeSets.erase(Key(id)); });
}

void MultithreadCpuUpdateManager::EnqueueSetLights(std::vector<InputLight> lights)
{
    Enqueue("SetLights " + std::to_string(lights.size()), [this, lights = std::move(lights)] {
        m_Lights = lights;
        // m_LightIds runs parallel to m_Lights, and adding or removing by id relies on both having
        // the same length and order.
        m_LightIds.assign(m_Lights.size(), std::array<uint8_t, 16>{});
    });
}

void MultithreadCpuUpdateManager::EnqueueAddLight(const SystemId& id, const InputLight& light)
{
    static const char* const kNames[] = {"Directional", "Point", "Spot"};
    // The range check keeps an unexpected type from indexing outside the three names; such a light
    // is still added.
    const char* name = light.type >= 0 && light.type <= 2 ? kNames[light.type] : "Unknown";
    Enqueue(std::string("AddLight ") + name + " " + IdToHex(id), [this, key = Key(id), light] {
        auto found = std::find(m_LightIds.begin(), m_LightIds.end(), key);
        // A known id replaces its light in place, so sending a changed light again does not count
        // it twice.
        if (found != m_LightIds.end())
        {
            m_Lights[found - m_LightIds.begin()] = light;
            return;
        }
        m_Lights.push_back(light);
        m_LightIds.push_back(key);
    });
}

void MultithreadCpuUpdateManager::EnqueueRemoveLight(const SystemId& id)
{
    Enqueue("RemoveLight " + IdToHex(id), [this, key = Key(id)] {
        auto found = std::find(m_LightIds.begin(), m_LightIds.end(), key);
        if (found == m_LightIds.end())
            return;
        // Both erasures use the same index, which keeps each remaining light next to its id.
        m_Lights.erase(m_Lights.begin() + (found - m_LightIds.begin()));
        m_LightIds.erase(found);
    });
}

void MultithreadCpuUpdateManager::EnqueueSetEnvironmentData(const SystemId& id, int32_t resolution, const float* texels)
{
    // The kit keeps the average of all faces; the data is read here, so the
    // caller's buffer may change once this returns.
    float average[3] = {};
    if (texels != nullptr && resolution > 0)
    {
        // Six square faces of 4 floats per texel, the fourth being ignored: resolution 128 gives
        // 98304 texels. The sum is in double because adding that many floats would lose precision.
        size_t count = static_cast<size_t>(resolution) * resolution * 6;
        double sum[3] = {};
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += texels[i * 4 + c];
        for (int c = 0; c < 3; ++c)
            average[c] = static_cast<float>(sum[c] / static_cast<double>(count));
    }
    // Null texels leave the average at zero, so this command then turns the environment black.
    std::string record = "SetEnvironment " + IdToHex(id) + (texels != nullptr ? " " + std::to_string(resolution) : std::string(" none"));
    Enqueue(std::move(record), [this, r = average[0], g = average[1], b = average[2]] {
        m_Environment[0] = r;
        m_Environment[1] = g;
        m_Environment[2] = b;
    });
}

void MultithreadCpuUpdateManager::EnqueueEnvironmentChanged()
{
    Enqueue("EnvironmentChanged", [this] {
        for (auto& system : m_Systems)
            system.second->updateCounter = -1;
        for (auto& probes : m_ProbeSets)
            probes.second->updateCounter = -1;
    });
}

void MultithreadCpuUpdateManager::EnqueueSetEnvironment(const float (&faces)[6][3])
{
    float average[3] = {};
    // Each face has one colour and counts for a sixth.
    for (const auto& face : faces)
        for (int c = 0; c < 3; ++c)
            average[c] += face[c] / 6;
    Enqueue("SetEnvironment", [this, r = average[0], g = average[1], b = average[2]] {
        m_Environment[0] = r;
        m_Environment[1] = g;
        m_Environment[2] = b;
    });
}

void MultithreadCpuUpdateManager::EnqueueSetSystemEnvironment(const SystemId& id, int32_t environment)
{
    Enqueue("SetSystemEnvironment " + IdToHex(id) + " " + std::to_string(environment), [this, id, environment] {
        // The id is looked up among both systems and probe sets, and an id found in neither
        // changes nothing.
        auto system = m_Systems.find(Key(id));
        if (system != m_Systems.end())
            system->second->environment = environment;
        auto probes = m_ProbeSets.find(Key(id));
        if (probes != m_ProbeSets.end())
            probes->second->environment = environment;
    });
}

bool MultithreadCpuUpdateManager::EnqueueWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    // Written as a negation so that NaN is refused as well. Nothing is queued or logged in that
    // case.
    if (!(properties.positive > 0))
        return false;
    char text[128];
    std::snprintf(text, sizeof(text), "WorkerProperties %d %g %g %g", properties.mode, properties.indirectOutputScale, properties.bounceScale,
                  properties.temporalCoherenceThreshold);
    Enqueue(text, [this, properties] { m_WorkerProperties = properties; });
    return true;
}

void MultithreadCpuUpdateManager::EnqueueSetAllUpdateCounters(int32_t value)
{
    Enqueue("SetAllUpdateCounters " + std::to_string(value), [this, value] {
        for (auto& system : m_Systems)
            system.second->updateCounter = value;
        for (auto& probes : m_ProbeSets)
            probes.second->updateCounter = value;
    });
}

void MultithreadCpuUpdateManager::EnqueueSetMaterialAlbedo(const SystemId& id, std::vector<float> albedo)
{
    Enqueue("SetMaterialAlbedo " + IdToHex(id), [this, id, albedo = std::move(albedo)] {
        // The system is looked up when the command runs, so its add must have been queued earlier
        // or the values are dropped. Solve cuts or zero-fills them to 3 floats per cluster.
        auto system = m_Systems.find(Key(id));
        if (system != m_Systems.end())
            system->second->ClusterAlbedo() = albedo;
    });
}

void MultithreadCpuUpdateManager::EnqueueSetMaterialEmission(const SystemId& id, std::vector<float> emission)
{
    Enqueue("SetMaterialEmission " + IdToHex(id), [this, id, emission = std::move(emission)] {
        auto system = m_Systems.find(Key(id));
        if (system != m_Systems.end())
            system->second->ClusterEmission() = emission;
    });
}

void MultithreadCpuUpdateManager::Update()
{
    Enqueue("Update", [this] { Solve(); });
}

// Reads the map without the mutex while commands change it on the command thread, so call it when
// the manager is idle, for instance after FlushAndWait. The result is null for an unknown id and
// stays valid until that system is removed or replaced.
CpuSystem* MultithreadCpuUpdateManager::FindSystem(const SystemId& id)
{
    auto found = m_Systems.find(Key(id));
    return found == m_Systems.end() ? nullptr : found->second.get();
}

ProbeSet* MultithreadCpuUpdateManager::FindProbeSet(const SystemId& id)
{
    auto found = m_ProbeSets.find(Key(id));
    return found == m_ProbeSets.end() ? nullptr : found->second.get();
}

size_t MultithreadCpuUpdateManager::GetSystemCount() { return m_Systems.size(); }

// Swapping under the lock hands over the records and leaves the log empty, so each record is
// returned once.
std::vector<std::string> MultithreadCpuUpdateManager::TakeLog()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> log;
    log.swap(m_Log);
    return log;
}

// Both steps for a range of rows when the light arriving at the clusters is already known, as 3
// floats per cluster. The output and the cluster albedo and emission must have their full size
// beforehand.
void MultithreadCpuUpdateManager::SolveRows(CpuSystem& system, const std::vector<InputLight>& lights, const float (&environment)[3],
                                             const std::vector<float>& clusterLight, float bounceScale, int32_t begin, int32_t end)
{
    DirectRows(system, lights, environment, begin, end);
    BounceRows(system, clusterLight, bounceScale, begin, end);
}

void MultithreadCpuUpdateManager::Solve()
{
    SolveJob job;
    job.lights = &m_Lights;
    job.environment = &m_Environment;
    job.bounceScale = m_WorkerProperties.bounceScale;
    for (auto& entry : m_Systems)
    {
        CpuSystem& system = *entry.second;
        const InputWorkspace& workspace = *system.GetInputWorkspace();
        // Pass 0 writes every channel of every texel.
        system.MutableOutput().resize(workspace.texels.size() * 4);
        // Brings whatever was issued to the size the passes index by; clusters without a value
        // reflect and emit nothing.
        system.ClusterAlbedo().resize(static_cast<size_t>(workspace.clusterCount) * 3, 0);
        system.ClusterEmission().resize(static_cast<size_t>(workspace.clusterCount) * 3, 0);
        for (int32_t row = 0; row < workspace.height; ++row)
        {
            // The offset is taken before partials grows. With 100 clusters each row takes 400
            // floats, so row 3 of the first system starts at 1200. Offsets are kept because
            // growing may move the storage.
            job.items.push_back({&system, row, job.partials.size()});
            job.partials.resize(job.partials.size() + static_cast<size_t>(workspace.clusterCount) * 4, 0.0f);
        }
    }
    // A recording manager has no command thread: its workers start with its
    // first solve, in the caller's thread.
    IThreadGroup* group = m_Properties.threadGroup;
    bool threaded = group != nullptr && group->GetThreadCount() > 0;
    if (threaded && !m_ThreadGroupStarted)
    {
        group->Start();
        m_ThreadGroupStarted = true;
    }
    auto runPass = [&](int pass) {
        job.next.store(0, std::memory_order_relaxed);
        // The worker and the tasks are locals and the next step reads their results, so
        // RunOnAllThreads must not return before all threads are done.
        RowWorker worker(job, pass);
        if (!threaded)
        {
            while (worker.Step(0))
            {
            }
            return;
        }
        std::vector<WorkerTask> tasks(group->GetThreadCount());
        for (size_t i = 0; i < tasks.size(); ++i)
            tasks[i] = {&worker, nullptr, i};
        group->RunOnAllThreads(tasks.data());
    };
    runPass(0);
    // The light arriving at each cluster: the mean of its linked texels'
    // direct and environment light (the bounce's source), from the rows' sums.
    for (const SolveJob::Item& item : job.items)
    {
        const InputWorkspace& workspace = *item.system->GetInputWorkspace();
        std::vector<float>& clusterLight = job.clusterLight[item.system];
        // Items were added row by row, so row 0 comes before the other rows of its system and
        // clears the sums for them.
        if (item.row == 0)
            clusterLight.assign(static_cast<size_t>(workspace.clusterCount) * 4, 0);
        const float* sums = job.partials.data() + item.partial;
        for (size_t i = 0; i < clusterLight.size(); ++i)
            clusterLight[i] += sums[i];
    }
    for (auto& entry : job.clusterLight)
    {
        std::vector<float>& light = entry.second;
        const size_t clusters = light.size() / 4;
        for (size_t cluster = 0; cluster < clusters; ++cluster)
        {
            const float weight = light[cluster * 4 + 3];
            // Packs 4 floats per cluster into 3 in place. The target index is never ahead of the
            // source, and the weight was read before, so nothing is overwritten while still
            // needed. A cluster without linked texels keeps its zero sum instead of dividing by
            // zero.
            for (int c = 0; c < 3; ++c)
                light[cluster * 3 + c] = weight > 0 ? light[cluster * 4 + c] / weight : light[cluster * 4 + c];
        }
        light.resize(clusters * 3);
    }
    // Has to follow the averaging, as the bounce needs the light of all rows.
    runPass(1);
    // Probes: the environment, the lights and the clusters' bounce, as the systems have them.
    std::vector<ClusterSource> sources;
    for (auto& entry : job.clusterLight)
        CollectClusterSources(*entry.first, entry.second, sources);
    for (auto& entry : m_ProbeSets)
    {
        ProbeSet& probes = *entry.second;
        size_t count = probes.core != nullptr ? probes.core->probeCount : 0;
        // 108 bytes are the 27 floats of one probe, so 10 probes need 1080. A set without a large
        // enough buffer is skipped whole, and its counter does not move.
        if (probes.output == nullptr || probes.outputBytes < count * 108)
            continue;
        for (size_t p = 0; p < count; ++p)
        {
            float position[3] = {};
            // Positions take 4 floats per probe, of which the first three are used; a probe
            // without an entry is solved at the origin.
            if (probes.positions.size() >= (p + 1) * 4)
                std::copy(probes.positions.begin() + static_cast<std::ptrdiff_t>(p * 4), probes.positions.begin() + static_cast<std::ptrdiff_t>(p * 4 + 3),
                          position);
            SolveProbe(position, m_Lights, m_Environment, sources, m_WorkerProperties.bounceScale, probes.output + p * 27);
        }
        probes.updateCounter.fetch_add(1);
    }
    const bool directional = m_Properties.directional != 0;
    for (auto& entry : m_Systems)
    {
        WriteOutputTextures(*entry.second, directional);
        entry.second->OnOutputWritten(true, directional);
        // Stored last and with release order, so a thread that sees the flag through an acquire
        // load also sees the output written before it.
        entry.second->outputWritten.store(true, std::memory_order_release);
    }
}
} // namespace Enlighten
