#pragma once
#include <initializer_list>
#include <map>

#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

// A value constant laid out from a list of type codes: IDs 100, 101, ...,
// slots numbered per kind in order (bools and triggers share theirs).
class TestValueConstant
{
public:
    explicit TestValueConstant(std::initializer_list<uint32_t> types)
    {
        std::map<uint32_t, uint32_t> next;
        uint32_t i = 0;
        for (uint32_t type : types)
        {
            const uint32_t kind = type == gaitrix::kTriggerType ? gaitrix::kBoolType : type;
            m_Values[i] = gaitrix::ValueConstant{100 + i, type, next[kind]++};
            ++i;
        }
        constant.m_Count = i;
        constant.m_ValueArray = m_Values;
    }
    TestValueConstant(const TestValueConstant&) = delete;

    gaitrix::ValueArrayConstant constant{};

private:
    gaitrix::ValueConstant m_Values[32]{};
};
