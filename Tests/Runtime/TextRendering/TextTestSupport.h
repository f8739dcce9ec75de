#pragma once
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/TextRendering/Font.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

// Fonts made for a test on the recording device, destroyed with it.
class TextTest : public TextureTest
{
protected:
    ~TextTest() override
    {
        for (TextRendering::Font* font : m_Fonts)
            Object::DestroyObjectImmediately(font);
    }

    // A reset font, not awake.
    TextRendering::Font& MakeFont()
    {
        TextRendering::Font* font = NewTestObject<TextRendering::Font>();
        font->Reset();
        m_Fonts.push_back(font);
        return *font;
    }

private:
    std::vector<TextRendering::Font*> m_Fonts;
};

// A float's bytes for a hand-laid layout.
inline int32_t FloatBits(float value)
{
    return std::bit_cast<int32_t>(value);
}
