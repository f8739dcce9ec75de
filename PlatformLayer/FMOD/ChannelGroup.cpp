#include <algorithm>
#include <cmath>
#include <cstring>

#include "PlatformLayer/FMOD/KitInternal.h"

namespace FMOD
{
using namespace Kit;

namespace
{

bool IsAncestor(const GroupI* candidate, const GroupI* group)
{
    for (const GroupI* g = group; g != nullptr; g = g->parent)
        if (g == candidate)
            return true;
    return false;
}
} // namespace

#define GROUP_ENTER(name, ...)              \
    KIT_ENTER(name, __VA_ARGS__);           \
    GroupI* self = ToI(this);               \
    SystemI* system_ = self->system;        \
    Lock guard_(system_->lock)

FMOD_RESULT ChannelGroup::release()
{
    GROUP_ENTER("ChannelGroup::release", "%s", "");
    if (self->isMaster)
        return FMOD_ERR_INVALID_HANDLE;
    // Its channels and sub-groups move to its parent (the master group at the top).
    GroupI* parent = self->parent != nullptr ? self->parent : system_->master;
    std::vector<int> channels = self->channels;
    for (int index : channels)
        AttachChannelToGroup(*system_, system_->channels[static_cast<size_t>(index)], parent);
    std::vector<GroupI*> children = self->children;
    for (GroupI* child : children)
        AttachGroup(parent, child);
    AttachGroup(nullptr, self);
    // Units added to the group stay alive for their owners, out of the graph.
    for (UnitI* unit : system_->units)
        if (unit->chainOfGroup == self)
        {
            DisconnectUnit(unit, true, true);
            unit->chainOfGroup = nullptr;
        }
    DestroyUnit(*system_, self->head);
    system_->groups.erase(std::remove(system_->groups.begin(), system_->groups.end(), self), system_->groups.end());
    delete self;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getSystemObject(System** system)
{
    GROUP_ENTER("ChannelGroup::getSystemObject", "%s", "");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = ToPublic(system_);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    GROUP_ENTER("ChannelGroup::setVolume", "%g", volume);
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_FLOAT;
    self->volume = volume < 0.0f ? 0.0f : volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    GROUP_ENTER("ChannelGroup::getVolume", "%s", "");
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *volume = self->volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setAudibilityFactor(float factor)
{
    GROUP_ENTER("ChannelGroup::setAudibilityFactor", "%g", factor);
    if (!std::isfinite(factor))
        return FMOD_ERR_INVALID_FLOAT;
    self->audibility = factor < 0.0f ? 0.0f : factor;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getAudibilityFactor(float* factor)
{
    GROUP_ENTER("ChannelGroup::getAudibilityFactor", "%s", "");
    if (factor == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *factor = self->audibility;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPitch(float pitch)
{
    GROUP_ENTER("ChannelGroup::setPitch", "%g", pitch);
    if (!std::isfinite(pitch))
        return FMOD_ERR_INVALID_FLOAT;
    if (pitch < 0.0f || pitch > 10.0f)
        return FMOD_ERR_INVALID_PARAM;
    self->pitch = pitch;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPitch(float* pitch)
{
    GROUP_ENTER("ChannelGroup::getPitch", "%s", "");
    if (pitch == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *pitch = self->pitch;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    GROUP_ENTER("ChannelGroup::setMute", "%d", mute ? 1 : 0);
    self->mute = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute)
{
    GROUP_ENTER("ChannelGroup::getMute", "%s", "");
    if (mute == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mute = self->mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPaused(bool paused)
{
    GROUP_ENTER("ChannelGroup::setPaused", "%d", paused ? 1 : 0);
    self->paused = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getPaused(bool* paused)
{
    GROUP_ENTER("ChannelGroup::getPaused", "%s", "");
    if (paused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *paused = self->paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::stop()
{
    GROUP_ENTER("ChannelGroup::stop", "%s", "");
    std::vector<int> channels = self->channels;
    for (int index : channels)
        StopChannel(*system_, system_->channels[static_cast<size_t>(index)]);
    std::vector<GroupI*> children = self->children;
    for (GroupI* child : children)
        ToPublic(child)->stop();
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    GROUP_ENTER("ChannelGroup::addGroup", "%p", static_cast<void*>(group));
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    GroupI* child = ToI(group);
    if (child->system != system_ || child->isMaster || IsAncestor(child, self))
        return FMOD_ERR_INVALID_PARAM;
    AttachGroup(self, child);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumGroups(int* numgroups)
{
    GROUP_ENTER("ChannelGroup::getNumGroups", "%s", "");
    if (numgroups == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numgroups = static_cast<int>(self->children.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    GROUP_ENTER("ChannelGroup::getGroup", "%d", index);
    if (group == nullptr || index < 0 || index >= static_cast<int>(self->children.size()))
        return FMOD_ERR_INVALID_PARAM;
    *group = ToPublic(self->children[static_cast<size_t>(index)]);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    GROUP_ENTER("ChannelGroup::getParentGroup", "%s", "");
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *group = self->parent != nullptr ? ToPublic(self->parent) : nullptr;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumChannels(int* numchannels)
{
    GROUP_ENTER("ChannelGroup::getNumChannels", "%s", "");
    if (numchannels == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *numchannels = static_cast<int>(self->channels.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getChannel(int index, Channel** channel)
{
    GROUP_ENTER("ChannelGroup::getChannel", "%d", index);
    if (channel == nullptr || index < 0 || index >= static_cast<int>(self->channels.size()))
        return FMOD_ERR_INVALID_PARAM;
    *channel = EncodeChannel(*system_, system_->channels[static_cast<size_t>(self->channels[static_cast<size_t>(index)])]);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    GROUP_ENTER("ChannelGroup::addDSP", "%p", static_cast<void*>(dsp));
    ConnectionI* c = nullptr;
    UnitI* unit = dsp != nullptr ? ToI(dsp) : nullptr;
    const FMOD_RESULT result = AddUnitOnTop(*system_, self->top, unit, c);
    if (result != FMOD_OK)
        return result;
    unit->chainOfGroup = self;
    if (connection != nullptr)
        *connection = ToPublic(c);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getDSPHead(DSP** dsp)
{
    GROUP_ENTER("ChannelGroup::getDSPHead", "%s", "");
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = ToPublic(self->head);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int namelen)
{
    GROUP_ENTER("ChannelGroup::getName", "%s", "");
    if (name == nullptr || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    std::strncpy(name, self->name.c_str(), static_cast<size_t>(namelen) - 1);
    name[namelen - 1] = '\0';
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setUserData(void* userdata)
{
    GROUP_ENTER("ChannelGroup::setUserData", "%p", userdata);
    self->userData = userdata;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getUserData(void** userdata)
{
    GROUP_ENTER("ChannelGroup::getUserData", "%s", "");
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = self->userData;
    return FMOD_OK;
}
} // namespace FMOD
