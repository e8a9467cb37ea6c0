// The vector, quaternion and matrix arithmetic of the animation kit.
#pragma once

#include "brennagardlib/animkit/animkittypes.h"

// The quaternion divided by its length, then negated when w is negative, so that w >= 0.
SKitQuat KitNormalisedQuat(const SKitQuat& q);
// Each component truncated towards zero from c x 32767.
SKitCompressedQuat KitCompressQuat(const SKitQuat& q);
SKitQuat KitDecompressQuat(const SKitCompressedQuat& q);
// The normalised blend (1 - f) q0 + f q1, q1 negated first when the two point apart.
SKitQuat KitBlendQuats(const SKitQuat& q0, const SKitQuat& q1, float f);
SKitVec3 KitLerp(const SKitVec3& a, const SKitVec3& b, float f);

// The matrix of scale, then rotation, then translation (row vectors).
SKitMatrix KitComposeMatrix(const SKitVec3& position, const SKitQuat& rotation, const SKitVec3& scale);
// a then b: a point p goes to (p a) b.
SKitMatrix KitMultiply(const SKitMatrix& a, const SKitMatrix& b);
// The inverse of a matrix whose last column is (0, 0, 0, 1); the identity when it is singular.
SKitMatrix KitInverseAffine(const SKitMatrix& a);
SKitVec3 KitTransformPoint(const SKitVec3& p, const SKitMatrix& m);
// The rotation part of a matrix as a quaternion (the largest diagonal element decides near 180 degrees).
SKitQuat KitQuatFromMatrix(const SKitMatrix& m);

void KitExtendBox(SKitBox& box, const SKitVec3& p);
bool KitBoxIsEmpty(const SKitBox& box);
// The slab test of a ray (origin, direction) against the box: true when it enters the box before it
// leaves it and leaves it ahead of the origin.
bool KitRayHitsBox(const SKitVec3& origin, const SKitVec3& direction, const SKitBox& box);
