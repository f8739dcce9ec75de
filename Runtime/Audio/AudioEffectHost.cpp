/*
 * Presents effects defined by native plugins to the kit as DSP units. RefreshEffectDefinitions
 * keeps a list of holders, each with its own copy of a definition and a kit description built from
 * it. CreateEffectDSP allocates an EffectState for each plugin unit and attaches it as user data,
 * from which the Host callbacks recover it and forward the call to the plugin. The description is
 * reference counted by holders and units together, so a unit can outlive the holder it was made
 * from. The units read their timing from one shared clock record.
 */
#include "Runtime/Audio/AudioEffectHost.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/PlayerLoop/FramePresent.h"

namespace
{
// Shared by all plugin units. GetDSPClockInfo hands out a writable reference, and what is stored
// there reaches a unit at its create and at each read.
DSPClockInfo s_DSPClockInfo = {0, 0, 0, 0};

int RegistryPluginCount() { return GetPluginCount(); }
int RegistryDefinitions(int index, EffectDefinition*** out) { return GetPluginAudioEffectDefinitions(index, reinterpret_cast<void**>(out)); }
const EffectPluginSource kRegistrySource = {&RegistryPluginCount, &RegistryDefinitions};
// SetEffectPluginSource can put another source here; passing null returns to the plugin registry.
const EffectPluginSource* s_PluginSource = &kRegistrySource;

// The copy belongs to the caller and comes from kMemAudio, the label under which
// EffectDefinitionHolder::Release frees it. Null stays null.
char* CopyText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(KESTU_MALLOC(kMemAudio, length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Copies at most size - 1 characters over zeroed memory, so the result is terminated even when the
// source is cut: a 16-byte field keeps 15 characters.
void CopyName(char* destination, size_t size, const char* source)
{
    std::memset(destination, 0, size);
    std::strncpy(destination, source, size - 1);
}

// Null once HostRelease has cleared the unit's user data; the callbacks then answer with the
// invalid-handle result instead of touching freed state.
EffectState* StateOf(FMOD_DSP_STATE* dspState)
{
    if (dspState == nullptr || dspState->instance == nullptr)
        return nullptr;
    void* userData = nullptr;
    reinterpret_cast<FMOD::DSP*>(dspState->instance)->getUserData(&userData);
    return static_cast<EffectState*>(userData);
}

void RefreshFromClock(EffectState& state)
{
    const DSPClockInfo& clock = s_DSPClockInfo;
    state.sampleRate = static_cast<uint32_t>(clock.sampleRate);
    state.dspClock = clock.dspClock;
    state.dspBufferLength = clock.bufferLength;
    // Only the two low bits follow the clock's status and the rest stay, among them flags set at
    // creation. With flags 6 and status 1 the result is 5.
    state.flags = (state.flags & ~3u) | (clock.status & 3u);
}

// The plugin's own error number is not kept: 0 is success, and anything else becomes the one
// failure result.
FMOD_RESULT PluginResult(int answer) { return answer != 0 ? static_cast<FMOD_RESULT>(kEffectFailureResult) : FMOD_OK; }

// Matrices of the spatializer record: listener and source, identity.
void InitializeSpatializerData(void* data)
{
    std::memset(data, 0, kSpatializerDataSize);
    float* matrices = static_cast<float*>(data);
    // Two 4x4 matrices lie back to back at the start of the record. Steps of 5 hit the diagonal,
    // floats 0, 5, 10 and 15 of the first and 16, 21, 26 and 31 of the second.
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < 4; ++i)
            matrices[m * 16 + i * 5] = 1.0f;
}

// Runs while CreateEffectDSP is still inside the kit's createDSP. The clock values and the
// spatializer record are filled in before the plugin's own create is called, so that it can
// already use them.
FMOD_RESULT HostCreate(FMOD_DSP_STATE* dspState)
{
    EffectState* state = StateOf(dspState);
    if (state == nullptr)
        return static_cast<FMOD_RESULT>(kEffectInvalidHandleResult);
    RefreshFromClock(*state);
    const EffectDefinition& definition = state->description->definition;
    if ((definition.flags & kEffectFlagSpatializer) != 0)
    {
        state->spatializerData = KESTU_MALLOC(kMemAudio, kSpatializerDataSize);
        InitializeSpatializerData(state->spatializerData);
    }
    int answer = 0;
    if (definition.create != nullptr)
        answer = definition.create(state);
    dspState->plugindata = state;
    return PluginResult(answer);
}

// The plugin's release comes first, while its state and spatializer record still exist. The
// definition is read through the description, so the reference on that is dropped only afterwards.
// The pointer to the spatializer record that CreateEffectDSP gave out is dead from here on.
FMOD_RESULT HostRelease(FMOD_DSP_STATE* dspState)
{
    EffectState* state = StateOf(dspState);
    if (state == nullptr)
        return static_cast<FMOD_RESULT>(kEffectInvalidHandleResult);
    reinterpret_cast<FMOD::DSP*>(dspState->instance)->setUserData(nullptr);
    const EffectDefinition& definition = state->description->definition;
    int answer = 0;
    if (definition.release != nullptr)
        answer = definition.release(state);
    if (state->spatializerData != nullptr)
        KESTU_FREE(kMemAudio, state->spatializerData);
    EffectDefinitionHolder::Release(state->description);
    KESTU_FREE(kMemAudio, state);
    dspState->plugindata = nullptr;
    return PluginResult(answer);
}

// A callback the plugin does not provide counts as success; position and parameter calls below
// follow the same rule.
FMOD_RESULT HostReset(FMOD_DSP_STATE* dspState)
{
    EffectState* state = StateOf(dspState);
    if (state == nullptr)
        return static_cast<FMOD_RESULT>(kEffectInvalidHandleResult);
    const EffectDefinition& definition = state->description->definition;
    return PluginResult(definition.reset != nullptr ? definition.reset(state) : 0);
}

FMOD_RESULT HostSetPosition(FMOD_DSP_STATE* dspState, unsigned position)
{
    EffectState* state = StateOf(dspState);
    if (state == nullptr)
        return static_cast<FMOD_RESULT>(kEffectInvalidHandleResult);
    const EffectDefinition& definition = state->description->definition;
    return PluginResult(definition.setPosition != nullptr ? definition.setPosition(state, position) : 0);
}

FMOD_RESULT HostSetParameter(FMOD_DSP_STATE* dspState, int index, float value)
{
    EffectState* state = StateOf(dspState);
    if (state == nullptr)
        return static_cast<FMOD_RESULT>(kEffectInvalidHandleResult);
    const EffectDefinition& definition = state->description->definition;
    return PluginResult(definition.setFloatParameter != nullptr ? definition.setFloatParameter(state, index, value) : 0);
}

FMOD_RESULT HostGetParameter(FMOD_DSP_STATE* dspState, int index, float* value, char* text)
{
    EffectState* state = StateOf(dspState);
    if (state == nullptr)
        return static_cast<FMOD_RESULT>(kEffectInvalidHandleResult);
    const EffectDefinition& definition = state->description->definition;
    return PluginResult(definition.getFloatParameter != nullptr ? definition.getFloatParameter(state, index, value, text) : 0);
}

// Brings the state's clock up to date, lets the plugin process the block and clears the side-chain
// buffer once per block, before or after the processing depending on whether the blocks follow
// each other without a gap.
FMOD_RESULT HostRead(FMOD_DSP_STATE* dspState, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    EffectState* state = StateOf(dspState);
    if (state == nullptr)
        return static_cast<FMOD_RESULT>(kEffectInvalidHandleResult);
    RefreshFromClock(*state);
    // The buffer is used only if the definition asked for a side chain, which CreateEffectDSP
    // noted in the flags.
    const bool sideChain = state->sideChainBuffer != nullptr && (state->flags & kEffectStateFlagSideChain) != 0;
    // A side-chain buffer nobody wrote during the previous block is stale.
    const bool continuous = state->dspClock == state->previousDSPClock + length;
    // The side-chain buffer must hold at least this much: 1024 frames of 2 channels take 8192
    // bytes.
    const size_t sideChainBytes = static_cast<size_t>(length) * static_cast<size_t>(inChannels > 0 ? inChannels : 0) * sizeof(float);
    // After a gap the old content is wiped before the plugin sees it. If the previous clock was
    // 4096 and the length is 1024, a clock of 5120 is continuous and 6144 is a gap.
    if (sideChain && !continuous)
        std::memset(state->sideChainBuffer, 0, sideChainBytes);
    const EffectDefinition& definition = state->description->definition;
    int answer = 0;
    if (definition.process != nullptr)
        answer = definition.process(state, in, out, length, inChannels, outChannels);
    // The plugin has used up this block's input; clearing it lets the next block's writers start
    // from silence.
    if (sideChain && continuous)
        std::memset(state->sideChainBuffer, 0, sideChainBytes);
    // Stored last, as the gap test above needs the clock of the previous block.
    state->previousDSPClock = state->dspClock;
    return PluginResult(answer);
}
} // namespace

AmbisonicDecoderData::AmbisonicDecoderData(MemoryLabel label) : parameters(label)
{
    // Indices 0, 5, 10 and 15 are the diagonal, so both matrices start as identity.
    for (int i = 0; i < 16; ++i)
        listenerMatrix[i] = sourceMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

DSPClockInfo& GetDSPClockInfo() { return s_DSPClockInfo; }

void SetEffectPluginSource(const EffectPluginSource* source) { s_PluginSource = source != nullptr ? source : &kRegistrySource; }

// Copies the definition and its parameter table, so that neither depends on the plugin's arrays
// afterwards, and builds the kit description with the Host callbacks in place of the plugin's. The
// new holder owns the first reference and starts as present, which keeps it through the refresh
// that creates it.
EffectDefinitionHolder::EffectDefinitionHolder(const EffectDefinition& definition) : m_Present(1), m_BuiltinType(0)
{
    m_Description = static_cast<EffectDescription*>(KESTU_MALLOC(kMemAudio, sizeof(EffectDescription)));
    std::memset(m_Description, 0, sizeof(EffectDescription));
    m_Description->referenceCount = 1;
    EffectDefinition& copy = m_Description->definition;
    copy = definition;
    // The name may fill its whole field, while CopyName reads it as a terminated string.
    copy.name[sizeof(copy.name) - 1] = '\0';
    // Without a table the count is taken as 0 whatever the plugin reports, so the copy below never
    // reads through a null pointer.
    const uint32_t count = definition.parameters != nullptr ? definition.parameterCount : 0;
    copy.parameterCount = count;
    // Release frees this pointer, so it must be null or the holder's own array, not the plugin's.
    copy.parameters = nullptr;
    FMOD_DSP_DESCRIPTION& kit = m_Description->kit;
    CopyName(kit.name, sizeof(kit.name), copy.name);
    kit.create = &HostCreate;
    kit.release = &HostRelease;
    kit.reset = &HostReset;
    kit.read = &HostRead;
    kit.setposition = &HostSetPosition;
    kit.setparameter = &HostSetParameter;
    kit.getparameter = &HostGetParameter;
    kit.numparameters = static_cast<int>(count);
    if (count == 0)
        return;
    copy.parameters = static_cast<EffectParameterDefinition*>(KESTU_MALLOC(kMemAudio, sizeof(EffectParameterDefinition) * count));
    // A flat copy: the description pointers in it still lead to the plugin's text. Only the kit
    // table below gets text of its own.
    std::memcpy(copy.parameters, definition.parameters, sizeof(EffectParameterDefinition) * count);
    kit.paramdesc = static_cast<FMOD_DSP_PARAMETERDESC*>(KESTU_MALLOC(kMemAudio, sizeof(FMOD_DSP_PARAMETERDESC) * count));
    for (uint32_t i = 0; i < count; ++i)
    {
        const EffectParameterDefinition& source = definition.parameters[i];
        FMOD_DSP_PARAMETERDESC& target = kit.paramdesc[i];
        target.min = source.min;
        target.max = source.max;
        target.defaultval = source.defaultValue;
        // The 16-byte name and unit fields may lack a terminator; the seventeenth byte supplies
        // it.
        char name[17] = {};
        std::memcpy(name, source.name, 16);
        CopyName(target.name, sizeof(target.name), name);
        char unit[17] = {};
        std::memcpy(unit, source.unit, 16);
        CopyName(target.label, sizeof(target.label), unit);
        target.description = CopyText(source.description);
    }
}

// Copies share one description, so a copied holder costs only a reference.
EffectDefinitionHolder::EffectDefinitionHolder(const EffectDefinitionHolder& other)
    : m_Description(other.m_Description), m_Present(other.m_Present), m_BuiltinType(other.m_BuiltinType)
{
    Retain(m_Description);
}

EffectDefinitionHolder::~EffectDefinitionHolder() { Release(m_Description); }

void EffectDefinitionHolder::Retain(EffectDescription* description)
{
    if (description != nullptr)
        ++description->referenceCount;
}

// Accepts null. Only the last reference frees: first the parameter texts, which are reached
// through the kit table, then that table, the parameter copy and the record itself.
void EffectDefinitionHolder::Release(EffectDescription* description)
{
    if (description == nullptr || --description->referenceCount > 0)
        return;
    FMOD_DSP_DESCRIPTION& kit = description->kit;
    for (int i = 0; i < kit.numparameters; ++i)
        KESTU_FREE(kMemAudio, const_cast<char*>(kit.paramdesc[i].description));
    if (kit.paramdesc != nullptr)
        KESTU_FREE(kMemAudio, kit.paramdesc);
    if (description->definition.parameters != nullptr)
        KESTU_FREE(kMemAudio, description->definition.parameters);
    KESTU_FREE(kMemAudio, description);
}

// Returns null when the system or description is missing or the kit refuses. The side-chain buffer
// and the effect data are stored as bare pointers and are not freed here or in HostRelease, so
// they stay the caller's and must last as long as the unit.
FMOD::DSP* CreateEffectDSP(const EffectDefinitionHolder& holder, FMOD::System* system, void* effectData, float* sideChainBuffer,
                           void* ownerRecord, void** spatializerData)
{
    if (system == nullptr)
        return nullptr;
    // Built-in effects are the kit's own units: they get no EffectState, and the spatializer
    // output is left untouched.
    if (holder.GetBuiltinType() != 0)
    {
        FMOD::DSP* unit = nullptr;
        system->createDSPByType(static_cast<FMOD_DSP_TYPE>(holder.GetBuiltinType()), &unit);
        return unit;
    }
    EffectDescription* description = holder.GetDescription();
    if (description == nullptr)
        return nullptr;
    auto* state = static_cast<EffectState*>(KESTU_MALLOC(kMemAudio, sizeof(EffectState)));
    std::memset(state, 0, sizeof(EffectState));
    state->structSize = kEffectStateVisibleSize;
    state->effectData = effectData;
    state->description = description;
    // This reference belongs to the unit. It keeps the description alive when a refresh deletes
    // the holder, and HostRelease gives it back.
    EffectDefinitionHolder::Retain(description);
    state->sideChainBuffer = sideChainBuffer;
    state->ownerRecord = ownerRecord;
    state->clockRecord = &s_DSPClockInfo;
    state->hostVersion = kEffectHostVersion;
    if ((description->definition.flags & kEffectFlagSideChain) != 0)
        state->flags |= kEffectStateFlagSideChain;
    // The kit takes the unit's user data from this description, which all units of the definition
    // share. It is therefore set only for the duration of the call, and two creations from one
    // description must not overlap.
    description->kit.userdata = state;
    const FMOD_RESULT result = system->createDSP(&description->kit, &state->unit);
    description->kit.userdata = nullptr;
    if (result == FMOD_OK && state->unit != nullptr)
    {
        FMOD::DSP* unit = state->unit;
        // Written only for a spatializer; otherwise the caller's pointer keeps its value, so it
        // should be set beforehand. The record stays owned by the unit's state.
        if (spatializerData != nullptr && state->spatializerData != nullptr)
            *spatializerData = state->spatializerData;
        return unit;
    }
    // A refused create may have run the host's create already: its spatializer record goes too.
    if (state->spatializerData != nullptr)
        KESTU_FREE(kMemAudio, state->spatializerData);
    EffectDefinitionHolder::Release(description);
    KESTU_FREE(kMemAudio, state);
    return nullptr;
}

// Marks and sweeps: plugin holders are first marked absent, then those whose name a plugin reports
// are marked present again and unknown names are added, and finally the holders still absent are
// deleted. While audio is disabled the list is left as it is and null is returned.
EffectDefinitionHolder** RefreshEffectDefinitions(EffectDefinitionList& list, bool audioDisabled, size_t& count)
{
    count = 0;
    if (audioDisabled)
        return nullptr;
    if (list.capacity() < kEffectDefinitionReserve)
        list.reserve(kEffectDefinitionReserve);
    // Built-in effects come from no plugin and would never be reported, so they stay marked.
    for (EffectDefinitionHolder* holder : list)
        holder->SetPresent(holder->GetBuiltinType() != 0);
    const int plugins = s_PluginSource->pluginCount();
    for (int plugin = 0; plugin < plugins; ++plugin)
    {
        EffectDefinition** definitions = nullptr;
        const int reported = s_PluginSource->definitions(plugin, &definitions);
        for (int i = 0; definitions != nullptr && i < reported; ++i)
        {
            const EffectDefinition* definition = definitions[i];
            if (definition == nullptr)
                continue;
            char name[sizeof(definition->name) + 1] = {};
            std::memcpy(name, definition->name, sizeof(definition->name));
            EffectDefinitionHolder* known = nullptr;
            for (EffectDefinitionHolder* holder : list)
            {
                const EffectDefinition* held = holder->GetDefinition();
                if (held != nullptr && std::strcmp(held->name, name) == 0)
                    known = holder;
            }
            // A known name keeps its holder and the copy made earlier; the reported definition is
            // not read again, so changed values under the same name are not picked up.
            if (known != nullptr)
                known->SetPresent(true);
            else
                list.push_back(KESTU_NEW(EffectDefinitionHolder, kMemAudio)(*definition));
        }
    }
    for (size_t i = 0; i < list.size();)
    {
        if (list[i]->IsPresent())
        {
            ++i;
            continue;
        }
        // The last holder fills the gap and the index stays, so the moved one is examined next.
        // With A, B, C and A absent the list becomes C, B; the order is not kept.
        KESTU_DELETE(list[i], kMemAudio);
        list[i] = list.back();
        list.pop_back();
    }
    count = list.size();
    // Points into the list's own storage, so it is valid only until the list next changes.
    return list.empty() ? nullptr : list.data();
}

// Refreshes first and then appends to what the output already holds. One shared bit is enough:
// mask 6 takes flags 4 and skips flags 1. The holders remain the list's, and a later refresh may
// delete them.
void CollectEffectDefinitions(EffectDefinitionList& list, bool audioDisabled, dynamic_array<EffectDefinitionHolder*>& out, uint64_t kindMask)
{
    size_t count = 0;
    EffectDefinitionHolder** holders = RefreshEffectDefinitions(list, audioDisabled, count);
    for (size_t i = 0; i < count; ++i)
    {
        const EffectDefinition* definition = holders[i]->GetDefinition();
        if (definition != nullptr && (definition->flags & kindMask) != 0)
            out.push_back(holders[i]);
    }
}

// Units that still exist hold their own references, so their descriptions outlast the holders
// deleted here.
void DestroyEffectDefinitions(EffectDefinitionList& list)
{
    for (EffectDefinitionHolder* holder : list)
        KESTU_DELETE(holder, kMemAudio);
    list.clear_dealloc();
}
