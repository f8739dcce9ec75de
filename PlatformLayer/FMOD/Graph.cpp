// The DSP graph: units joined by connections, groups with their head units.
// Every function here runs with the system's lock held.
#include <algorithm>

#include "PlatformLayer/FMOD/KitInternal.h"

namespace FMOD::Kit
{
// The record goes on the system's units list and stays there until DestroyUnit removes and deletes
// it. state.instance holds the unit's own address, the same value ToPublic gives out as a DSP
// pointer.
UnitI* NewUnit(SystemI& system, UnitKind kind)
{
    UnitI* unit = new UnitI;
    unit->system = &system;
    unit->kind = kind;
    unit->state.instance = reinterpret_cast<FMOD_DSP*>(unit);
    system.units.push_back(unit);
    return unit;
}

// Does not bridge the gap it leaves, unlike RemoveUnitFromGraph: if A feeds unit and unit feeds B,
// A no longer reaches B this way. The links go before the delete because the neighbours' lists
// would otherwise keep connections that point at a dead unit.
void DestroyUnit(SystemI& system, UnitI* unit)
{
    DisconnectUnit(unit, true, true);
    system.units.erase(std::remove(system.units.begin(), system.units.end(), unit), system.units.end());
    delete unit;
}

// One record sits in the lists of both ends. Each call makes a new connection with mix 1.0, even
// between units already joined; WouldMakeCycle is the separate test for loops.
ConnectionI* Connect(UnitI* input, UnitI* output)
{
    ConnectionI* connection = new ConnectionI;
    connection->input = input;
    connection->output = output;
    input->outputs.push_back(connection);
    output->inputs.push_back(connection);
    return connection;
}

void Disconnect(ConnectionI* connection)
{
    // Both lists drop the pointer before the record is deleted. A caller looping over inputs or
    // outputs must therefore loop over a copy.
    auto& outs = connection->input->outputs;
    outs.erase(std::remove(outs.begin(), outs.end(), connection), outs.end());
    auto& ins = connection->output->inputs;
    ins.erase(std::remove(ins.begin(), ins.end(), connection), ins.end());
    delete connection;
}

void DisconnectUnit(UnitI* unit, bool inputs, bool outputs)
{
    // Disconnect shrinks the very list being emptied, so back() is fetched afresh each round
    // instead of holding an iterator.
    if (inputs)
        while (!unit->inputs.empty())
            Disconnect(unit->inputs.back());
    if (outputs)
        while (!unit->outputs.empty())
            Disconnect(unit->outputs.back());
}

bool WouldMakeCycle(UnitI* input, UnitI* output)
{
    // A cycle exists when output already feeds input (directly or further down).
    if (input == output)
        return true;
    // Depth-first walk along the outputs, starting at output. With A feeding B and B feeding C,
    // asking whether C may feed A visits A, B, then C, which is input, so the answer is true.
    std::vector<UnitI*> stack{output};
    std::vector<UnitI*> seen;
    while (!stack.empty())
    {
        UnitI* unit = stack.back();
        stack.pop_back();
        if (unit == input)
            return true;
        // A unit reached by several paths is expanded once, which keeps the walk short where
        // branches meet again.
        if (std::find(seen.begin(), seen.end(), unit) != seen.end())
            continue;
        seen.push_back(unit);
        for (ConnectionI* c : unit->outputs)
            stack.push_back(c->output);
    }
    return false;
}

ConnectionI* InsertAbove(UnitI* below, UnitI* unit)
{
    // Whatever below fed is now fed by unit, with the same mix levels.
    std::vector<ConnectionI*> outs = below->outputs;
    // The mix is read before Disconnect deletes c. If below fed M at 0.5, unit now feeds M at 0.5
    // and below feeds unit at the default 1.0.
    for (ConnectionI* c : outs)
    {
        UnitI* target = c->output;
        const float mix = c->mix;
        Disconnect(c);
        Connect(unit, target)->mix = mix;
    }
    return Connect(below, unit);
}

void RemoveUnitFromGraph(UnitI* unit)
{
    // Neighbours are noted first, since DisconnectUnit deletes the connections that name them.
    std::vector<UnitI*> sources;
    for (ConnectionI* c : unit->inputs)
        sources.push_back(c->input);
    std::vector<std::pair<UnitI*, float>> targets;
    for (ConnectionI* c : unit->outputs)
        targets.emplace_back(c->output, c->mix);
    DisconnectUnit(unit, true, true);
    // Every source is joined to every target, with the mix of the old output link: two sources and
    // three targets give six connections.
    for (UnitI* source : sources)
        for (auto& [target, mix] : targets)
            Connect(source, target)->mix = mix;
    // A chain that ended in this unit ends in what fed it now.
    UnitI* replacement = sources.empty() ? nullptr : sources.front();
    if (GroupI* group = unit->chainOfGroup)
    {
        // Only the topmost unit moves the chain's end; with no source left, the end falls back to
        // the head, so top is never null here.
        if (group->top == unit)
            group->top = replacement != nullptr ? replacement : group->head;
        unit->chainOfGroup = nullptr;
    }
    if (ChannelI* channel = unit->chainOfChannel)
    {
        // A channel slot can serve another play after the unit was inserted. The generation check
        // keeps a stale unit from changing the newer play's chain.
        if (channel->inUse && channel->generation == unit->chainChannelGeneration && channel->top == unit)
            channel->top = replacement != nullptr ? replacement : channel->head;
        unit->chainOfChannel = nullptr;
    }
}

FMOD_RESULT AddUnitOnTop(SystemI& system, UnitI*& top, UnitI* unit, ConnectionI*& connection)
{
    // Head units, units played by a channel and units of another system are refused before
    // anything is changed.
    if (unit == nullptr || unit->system != &system || unit->playedBy != nullptr ||
        (unit->kind != UnitKind::Custom && unit->kind != UnitKind::Mixer))
        return FMOD_ERR_INVALID_PARAM;
    // Unlinking comes before InsertAbove because top is a reference: if unit already ends this
    // same chain, RemoveUnitFromGraph may move top down, and the insertion must see that new
    // value.
    if (!unit->inputs.empty() || !unit->outputs.empty())
        RemoveUnitFromGraph(unit);
    connection = InsertAbove(top, unit);
    top = unit;
    return FMOD_OK;
}

GroupI* NewGroup(SystemI& system, const char* name, bool master)
{
    GroupI* group = new GroupI;
    group->system = &system;
    group->name = name != nullptr ? name : "";
    group->isMaster = master;
    // A new group's chain is just its head, so head and top coincide. It feeds nothing until
    // AttachGroup links it to a parent.
    group->head = NewUnit(system, UnitKind::GroupHead);
    group->head->headOf = group;
    group->top = group->head;
    system.groups.push_back(group);
    return group;
}

void AttachGroup(GroupI* parent, GroupI* child)
{
    if (child->parent != nullptr)
    {
        auto& siblings = child->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    // The child's chain leaves its old parent's head and joins the new one.
    std::vector<ConnectionI*> outs = child->top->outputs;
    for (ConnectionI* c : outs)
        Disconnect(c);
    child->parent = parent;
    if (parent != nullptr)
    {
        parent->children.push_back(child);
        // Joining at the parent's head, not its top, sends the child through the units inserted on
        // the parent. A null parent leaves the child unlinked.
        Connect(child->top, parent->head);
    }
}

void AttachChannelToGroup(SystemI& system, ChannelI& channel, GroupI* group)
{
    if (channel.group != nullptr)
    {
        auto& list = channel.group->channels;
        // Groups list channels by slot index, not by pointer.
        list.erase(std::remove(list.begin(), list.end(), channel.index), list.end());
    }
    std::vector<ConnectionI*> outs = channel.top->outputs;
    for (ConnectionI* c : outs)
        Disconnect(c);
    channel.group = group;
    if (group != nullptr)
    {
        group->channels.push_back(channel.index);
        Connect(channel.top, group->head);
    }
}
} // namespace FMOD::Kit
