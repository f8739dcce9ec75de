#include <cmath>
#include <cstdio>
#include <cstring>

#include "PlatformLayer/FMOD/KitInternal.h"

namespace FMOD
{
using namespace Kit;

namespace
{

bool IsGraphUnit(const UnitI* unit) { return unit->kind == UnitKind::Custom || unit->kind == UnitKind::Mixer; }
} // namespace

#define DSP_ENTER(name, ...)             \
    KIT_ENTER(name, __VA_ARGS__);        \
    UnitI* self = ToI(this);             \
    SystemI* system_ = self->system;     \
    Lock guard_(system_->lock)

FMOD_RESULT System::createDSP(FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    KIT_ENTER("System::createDSP", "%.32s", description != nullptr ? description->name : "");
    if (dsp != nullptr)
        *dsp = nullptr;
    if (description == nullptr || dsp == nullptr || description->channels < 0 || description->channels > kMaxInputChannels ||
        description->numparameters < 0 || (description->numparameters > 0 && description->paramdesc == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    UnitI* unit = NewUnit(*self, UnitKind::Custom);
    unit->description = *description;
    unit->description.name[sizeof(unit->description.name) - 1] = '\0';
    unit->userData = description->userdata;
    unit->channels = description->channels;
    unit->parameters.resize(static_cast<size_t>(description->numparameters));
    for (int i = 0; i < description->numparameters; ++i)
        unit->parameters[static_cast<size_t>(i)] = description->paramdesc[i].defaultval;
    if (description->create != nullptr)
    {
        FMOD_RESULT result = description->create(&unit->state);
        if (result != FMOD_OK)
        {
            DestroyUnit(*self, unit);
            return result;
        }
    }
    unit->created = true;
    *dsp = ToPublic(unit);
    return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    KIT_ENTER("System::createDSPByType", "%d", type);
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = nullptr;
    if (type != FMOD_DSP_TYPE_MIXER)
        return FMOD_ERR_UNSUPPORTED;
    SystemI* self = ToI(this);
    Lock guard(self->lock);
    UnitI* unit = NewUnit(*self, UnitKind::Mixer);
    std::strcpy(unit->description.name, "Mixer");
    unit->created = true;
    *dsp = ToPublic(unit);
    return FMOD_OK;
}

FMOD_RESULT DSP::release()
{
    DSP_ENTER("DSP::release", "%s", "");
    if (!IsGraphUnit(self))
        return FMOD_ERR_INVALID_HANDLE;
    if (self->playedBy != nullptr)
        StopChannel(*system_, *self->playedBy);
    RemoveUnitFromGraph(self);
    if (self->created && self->description.release != nullptr)
        self->description.release(&self->state);
    DestroyUnit(*system_, self);
    return FMOD_OK;
}

FMOD_RESULT DSP::getSystemObject(System** system)
{
    DSP_ENTER("DSP::getSystemObject", "%s", "");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = ToPublic(system_);
    return FMOD_OK;
}

FMOD_RESULT DSP::addInput(DSP* target, DSPConnection** connection)
{
    DSP_ENTER("DSP::addInput", "%p", static_cast<void*>(target));
    if (target == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UnitI* input = ToI(target);
    if (input->system != system_ || input->kind == UnitKind::SystemHead || input->playedBy != nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (WouldMakeCycle(input, self))
        return FMOD_ERR_DSP_CONNECTION;
    ConnectionI* c = Connect(input, self);
    if (connection != nullptr)
        *connection = ToPublic(c);
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectFrom(DSP* target)
{
    DSP_ENTER("DSP::disconnectFrom", "%p", static_cast<void*>(target));
    if (target == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    UnitI* other = ToI(target);
    std::vector<ConnectionI*> links;
    for (ConnectionI* c : self->inputs)
        if (c->input == other)
            links.push_back(c);
    for (ConnectionI* c : self->outputs)
        if (c->output == other)
            links.push_back(c);
    if (links.empty())
        return FMOD_ERR_DSP_NOTFOUND;
    for (ConnectionI* c : links)
        Disconnect(c);
    return FMOD_OK;
}

FMOD_RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    DSP_ENTER("DSP::disconnectAll", "%d, %d", inputs ? 1 : 0, outputs ? 1 : 0);
    DisconnectUnit(self, inputs, outputs);
    return FMOD_OK;
}

FMOD_RESULT DSP::remove()
{
    DSP_ENTER("DSP::remove", "%s", "");
    if (!IsGraphUnit(self))
        return FMOD_ERR_BADCOMMAND;
    if (self->playedBy != nullptr)
        return FMOD_OK; // a played unit is outside the graph already
    RemoveUnitFromGraph(self);
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumInputs(int* numinputs)
{
    DSP_ENTER("DSP::getNumInputs", "%s", "");
    if (numinputs == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numinputs = static_cast<int>(self->inputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumOutputs(int* numoutputs)
{
    DSP_ENTER("DSP::getNumOutputs", "%s", "");
    if (numoutputs == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numoutputs = static_cast<int>(self->outputs.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInput(int index, DSP** input, DSPConnection** inputconnection)
{
    DSP_ENTER("DSP::getInput", "%d", index);
    if (index < 0 || index >= static_cast<int>(self->inputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    ConnectionI* c = self->inputs[static_cast<size_t>(index)];
    if (input != nullptr)
        *input = ToPublic(c->input);
    if (inputconnection != nullptr)
        *inputconnection = ToPublic(c);
    return FMOD_OK;
}

FMOD_RESULT DSP::getOutput(int index, DSP** output, DSPConnection** outputconnection)
{
    DSP_ENTER("DSP::getOutput", "%d", index);
    if (index < 0 || index >= static_cast<int>(self->outputs.size()))
        return FMOD_ERR_INVALID_PARAM;
    ConnectionI* c = self->outputs[static_cast<size_t>(index)];
    if (output != nullptr)
        *output = ToPublic(c->output);
    if (outputconnection != nullptr)
        *outputconnection = ToPublic(c);
    return FMOD_OK;
}

FMOD_RESULT DSP::setActive(bool active)
{
    DSP_ENTER("DSP::setActive", "%d", active ? 1 : 0);
    self->active = active;
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* active)
{
    DSP_ENTER("DSP::getActive", "%s", "");
    if (active == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *active = self->active;
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool bypass)
{
    DSP_ENTER("DSP::setBypass", "%d", bypass ? 1 : 0);
    self->bypass = bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* bypass)
{
    DSP_ENTER("DSP::getBypass", "%s", "");
    if (bypass == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *bypass = self->bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int index, float value)
{
    DSP_ENTER("DSP::setParameter", "%d, %g", index, value);
    if (index < 0 || index >= static_cast<int>(self->parameters.size()))
        return FMOD_ERR_INVALID_PARAM;
    if (!std::isfinite(value))
        return FMOD_ERR_INVALID_FLOAT;
    const FMOD_DSP_PARAMETERDESC& desc = self->description.paramdesc[index];
    const float clamped = value < desc.min ? desc.min : value > desc.max ? desc.max : value;
    self->parameters[static_cast<size_t>(index)] = clamped;
    if (self->description.setparameter != nullptr)
        return self->description.setparameter(&self->state, index, clamped);
    return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    DSP_ENTER("DSP::getParameter", "%d", index);
    if (index < 0 || index >= static_cast<int>(self->parameters.size()))
        return FMOD_ERR_INVALID_PARAM;
    float v = self->parameters[static_cast<size_t>(index)];
    char text[32] = {};
    if (self->description.getparameter != nullptr)
    {
        FMOD_RESULT result = self->description.getparameter(&self->state, index, &v, text);
        if (result != FMOD_OK)
            return result;
    }
    else
        std::snprintf(text, sizeof(text), "%g", v);
    if (value != nullptr)
        *value = v;
    if (valuestr != nullptr && valuestrlen > 0)
    {
        std::strncpy(valuestr, text, static_cast<size_t>(valuestrlen) - 1);
        valuestr[valuestrlen - 1] = '\0';
    }
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumParameters(int* numparams)
{
    DSP_ENTER("DSP::getNumParameters", "%s", "");
    if (numparams == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numparams = static_cast<int>(self->parameters.size());
    return FMOD_OK;
}

FMOD_RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
{
    DSP_ENTER("DSP::getInfo", "%s", "");
    if (name != nullptr)
    {
        std::memcpy(name, self->description.name, sizeof(self->description.name));
        name[sizeof(self->description.name) - 1] = '\0';
    }
    if (version != nullptr)
        *version = self->description.version;
    if (channels != nullptr)
        *channels = self->channels;
    if (configwidth != nullptr)
        *configwidth = self->description.configwidth;
    if (configheight != nullptr)
        *configheight = self->description.configheight;
    return FMOD_OK;
}

FMOD_RESULT DSP::getType(FMOD_DSP_TYPE* type)
{
    DSP_ENTER("DSP::getType", "%s", "");
    if (type == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *type = self->kind == UnitKind::Mixer ? FMOD_DSP_TYPE_MIXER : FMOD_DSP_TYPE_UNKNOWN;
    return FMOD_OK;
}

FMOD_RESULT DSP::reset()
{
    DSP_ENTER("DSP::reset", "%s", "");
    if (self->description.reset != nullptr)
        return self->description.reset(&self->state);
    return FMOD_OK;
}

FMOD_RESULT DSP::setUserData(void* userdata)
{
    DSP_ENTER("DSP::setUserData", "%p", userdata);
    self->userData = userdata;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userdata)
{
    DSP_ENTER("DSP::getUserData", "%s", "");
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = self->userData;
    return FMOD_OK;
}

#define CONNECTION_ENTER(name, ...)                     \
    KIT_ENTER(name, __VA_ARGS__);                       \
    ConnectionI* self = ToI(this);                      \
    Lock guard_(self->input->system->lock)

FMOD_RESULT DSPConnection::getInputUnit(DSP** input)
{
    CONNECTION_ENTER("DSPConnection::getInputUnit", "%s", "");
    if (input == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *input = ToPublic(self->input);
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getOutputUnit(DSP** output)
{
    CONNECTION_ENTER("DSPConnection::getOutputUnit", "%s", "");
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = ToPublic(self->output);
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::setMix(float volume)
{
    CONNECTION_ENTER("DSPConnection::setMix", "%g", volume);
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_FLOAT;
    self->mix = volume < 0.0f ? 0.0f : volume;
    return FMOD_OK;
}

FMOD_RESULT DSPConnection::getMix(float* volume)
{
    CONNECTION_ENTER("DSPConnection::getMix", "%s", "");
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *volume = self->mix;
    return FMOD_OK;
}

// No reverb object is ever made by this kit; releasing one does nothing.
FMOD_RESULT Reverb::release()
{
    KIT_ENTER("Reverb::release", "%s", "");
    return FMOD_OK;
}
} // namespace FMOD
