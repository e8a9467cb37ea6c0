// The sets of provinces that the script's province iterators walk around one province: its neighbours
// and the provinces of its kuni. Conditions and effects take them from here, so both walk alike.
#pragma once

#include <cstdint>
#include <vector>

class CLandedTitle;

// The kuni of the province: the de jure liege of its county title; null when there is none.
CLandedTitle* FindKuniOf(int32_t provinceId);
// The ids of the province's neighbours in its shape's adjacency order; none for an unknown province or
// one without a shape.
std::vector<int32_t> NeighbourProvincesOf(int32_t provinceId);
// The provinces of the counties of the province's kuni, in the kuni's vassal order (the province
// itself among them); none without a kuni.
std::vector<int32_t> KoriInKuniOf(int32_t provinceId);
