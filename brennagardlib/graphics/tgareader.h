// Reader of TGA image files: true-colour (16, 24, 32 bits), grey (8 bits) and colour-mapped (8-bit
// indices into a 16-, 24- or 32-bit map), each plain or run-length encoded, in any of the four origins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CTextureImage;

// Reads the file's bytes into a flat ARGB8 image of one level, top row first. Pixels without alpha read
// as opaque. False with the reason in `error` for an unknown type or depth, a bad size or fewer bytes
// than the pixels need.
bool ReadTgaImage(const uint8_t* data, size_t size, CTextureImage& image, std::string& error);
