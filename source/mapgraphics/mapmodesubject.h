// CMapModeSubject: the object that colours the provinces of the subject map mode.
#pragma once

#include <cstdint>

class CProvince;

// The subject of colouring type 18: a view (a character's claims, a war's sides ...) that decides the
// colour of each land province itself. The map renderer holds it without owning it.
class CMapModeSubject {
public:
    virtual ~CMapModeSubject() = default;
    // Writes the colour of the land province as blue, green and red into bgr[0..2].
    virtual void ColorProvince(const CProvince& province, uint8_t* bgr) = 0;
};
