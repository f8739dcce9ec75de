#pragma once
#include <cstdint>

class Texture;

// Copies between textures: a whole texture, one element (a face, a slice,
// or cubemap index times 6 plus face), one mip of one element, or a
// rectangle of one mip. Each form checks its arguments in a fixed order and
// refuses at the first failing check with an error naming
// Graphics.CopyTexture; otherwise it copies the readable CPU data where both
// sides keep some, then the device texture. Main thread.
bool CopyTexture(Texture* source, Texture* destination);
bool CopyTexture(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement);
bool CopyTexture(Texture* source, int32_t sourceElement, int32_t sourceMip, Texture* destination, int32_t destinationElement,
                 int32_t destinationMip);
bool CopyTexture(Texture* source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                 int32_t sourceHeight, Texture* destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                 int32_t destinationY);

// False, with its message, when either side is null.
bool CheckCopyTextureNotNull(const Texture* source, const Texture* destination);
// The mip and element index checks the element, mip and region forms share.
bool CheckCopyTextureElementArguments(const Texture* source, int32_t sourceElement, int32_t sourceMip, const Texture* destination,
                                      int32_t destinationElement, int32_t destinationMip);

// One element's readable CPU data: where it starts, the bytes from there to
// the end of the texture's data, and its texture format. Null (format -1)
// for textures without readable data in a copyable form (render textures,
// cube arrays) and for an element the data does not hold. 2D textures and
// cubemaps get their pixel record made their own first.
struct TextureElementData
{
    uint8_t* data = nullptr;
    uint64_t availableBytes = 0;
    int32_t format = -1;
};
TextureElementData GetTextureElementImageData(Texture& texture, int32_t element);
