// The vector, quaternion and matrix arithmetic of the animation kit.
#include "brennagardlib/animkit/kitmath.h"

#include <cmath>
#include <utility>

SKitQuat KitNormalisedQuat(const SKitQuat& q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero quaternion has no direction: the identity stands for it.
    if (!(length > 0.0f) || !std::isfinite(length)) return SKitQuat{};
    SKitQuat r{q.x / length, q.y / length, q.z / length, q.w / length};
    // q and -q are the same rotation, so the sign is settled by w: (0, 0, 0, -2) comes out as (0,
    // 0, 0, 1).
    if (r.w < 0.0f) r = {-r.x, -r.y, -r.z, -r.w};
    return r;
}

static int16_t CompressComponent(float c) {
    const float scaled = c * 32767.0f;
    // The range is checked before the cast, which is undefined for a value that does not fit.
    // Written as negations, the tests also catch a NaN, which ends here as -32768. In range, 0.5
    // gives 16383.5 and is cut to 16383.
    if (!(scaled > -32768.0f)) return -32768;
    if (!(scaled < 32767.0f)) return 32767;
    return static_cast<int16_t>(scaled);
}

SKitCompressedQuat KitCompressQuat(const SKitQuat& q) {
    return {CompressComponent(q.x), CompressComponent(q.y), CompressComponent(q.z), CompressComponent(q.w)};
}

SKitQuat KitDecompressQuat(const SKitCompressedQuat& q) {
    const float f = 1.0f / 32767.0f;
    return {q.x * f, q.y * f, q.z * f, q.w * f};
}

SKitQuat KitBlendQuats(const SKitQuat& q0, const SKitQuat& q1in, float f) {
    SKitQuat q1 = q1in;
    // Without the flip, opposite signs of one rotation would cancel: (0, 0, 0, 1) and (0, 0, 0,
    // -1) at f = 0.5 sum to zero. Flipped, they blend to (0, 0, 0, 1). The result may have a
    // negative w.
    if (q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w < 0.0f) q1 = {-q1.x, -q1.y, -q1.z, -q1.w};
    const float g = 1.0f - f;
    SKitQuat r{g * q0.x + f * q1.x, g * q0.y + f * q1.y, g * q0.z + f * q1.z, g * q0.w + f * q1.w};
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (!(length > 0.0f)) return SKitQuat{};
    return {r.x / length, r.y / length, r.z / length, r.w / length};
}

SKitVec3 KitLerp(const SKitVec3& a, const SKitVec3& b, float f) {
    const float g = 1.0f - f;
    return {g * a.x + f * b.x, g * a.y + f * b.y, g * a.z + f * b.z};
}

SKitMatrix KitComposeMatrix(const SKitVec3& p, const SKitQuat& q, const SKitVec3& s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Rows are the images of the axes (row vectors).
    SKitMatrix r;
    // The terms assume a unit quaternion; nothing here normalises it. A quarter turn about z, (0,
    // 0, 0.7071, 0.7071), has zz = wz = 0.5 and gives the first row (0, 1, 0): the x axis goes to
    // y. Multiplying whole rows by the scale applies it before the rotation, so s.x = 2 makes that
    // row (0, 2, 0).
    const float rot[9] = {1 - 2 * (yy + zz), 2 * (xy + wz),     2 * (xz - wy),  //
                          2 * (xy - wz),     1 - 2 * (xx + zz), 2 * (yz + wx),  //
                          2 * (xz + wy),     2 * (yz - wx),     1 - 2 * (xx + yy)};
    const float scale[3] = {s.x, s.y, s.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) r.m[row * 4 + col] = rot[row * 3 + col] * scale[row];
        r.m[row * 4 + 3] = 0.0f;
    }
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    r.m[15] = 1.0f;
    return r;
}

SKitMatrix KitMultiply(const SKitMatrix& a, const SKitMatrix& b) {
    SKitMatrix r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + col];
            r.m[row * 4 + col] = sum;
        }
    }
    return r;
}

SKitMatrix KitInverseAffine(const SKitMatrix& a) {
    const float* m = a.m;
    // These three cofactors of the first row serve twice: they expand the determinant, and divided
    // by it they form the first column of the inverse.
    const float c00 = m[5] * m[10] - m[6] * m[9];
    const float c01 = m[6] * m[8] - m[4] * m[10];
    const float c02 = m[4] * m[9] - m[5] * m[8];
    const float det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    // The limit is on the determinant, the cube of a uniform scale: 0.001 gives 1e-9 and is
    // inverted, 1e-7 gives 1e-21 and yields the identity. A NaN fails the test as well.
    if (!(std::fabs(det) > 1e-20f)) return SKitMatrix{};
    const float inv = 1.0f / det;
    SKitMatrix r;
    r.m[0] = c00 * inv;
    r.m[1] = (m[2] * m[9] - m[1] * m[10]) * inv;
    r.m[2] = (m[1] * m[6] - m[2] * m[5]) * inv;
    r.m[4] = c01 * inv;
    r.m[5] = (m[0] * m[10] - m[2] * m[8]) * inv;
    r.m[6] = (m[2] * m[4] - m[0] * m[6]) * inv;
    r.m[8] = c02 * inv;
    r.m[9] = (m[1] * m[8] - m[0] * m[9]) * inv;
    r.m[10] = (m[0] * m[5] - m[1] * m[4]) * inv;
    r.m[3] = r.m[7] = r.m[11] = 0.0f;
    for (int col = 0; col < 3; ++col) {
        // The new translation is the old one, negated, through the inverted 3x3 part, which must
        // be complete by now. For scale 2 and translation x = 6 it is -(6 x 0.5) = -3, so 8 goes
        // back to 8 x 0.5 - 3 = 1.
        r.m[12 + col] = -(m[12] * r.m[col] + m[13] * r.m[4 + col] + m[14] * r.m[8 + col]);
    }
    r.m[15] = 1.0f;
    return r;
}

SKitVec3 KitTransformPoint(const SKitVec3& p, const SKitMatrix& m) {
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

SKitQuat KitQuatFromMatrix(const SKitMatrix& matrix) {
    auto M = [&](int r, int c) { return matrix.m[r * 4 + c]; };
    SKitQuat q;
    // For a rotation matrix t is 4w². Near a half turn it approaches 0 and dividing by its root
    // loses precision, so the other branches start from the largest of x, y and z instead.
    const float t = M(0, 0) + M(1, 1) + M(2, 2) + 1.0f;
    if (t > 0.00001f) {
        const float s = 0.5f / std::sqrt(t);
        q = {(M(1, 2) - M(2, 1)) * s, (M(2, 0) - M(0, 2)) * s, (M(0, 1) - M(1, 0)) * s, 0.25f / s};
    } else if (M(0, 0) > M(1, 1) && M(0, 0) > M(2, 2)) {
        const float S = 2.0f * std::sqrt(M(0, 0) + 1.0f - M(1, 1) - M(2, 2));
        q = {S / 4, (M(0, 1) + M(1, 0)) / S, (M(0, 2) + M(2, 0)) / S, (M(1, 2) - M(2, 1)) / S};
    } else if (M(1, 1) > M(2, 2)) {
        const float S = 2.0f * std::sqrt(M(1, 1) + 1.0f - M(0, 0) - M(2, 2));
        q = {(M(0, 1) + M(1, 0)) / S, S / 4, (M(1, 2) + M(2, 1)) / S, (M(2, 0) - M(0, 2)) / S};
    } else {
        const float S = 2.0f * std::sqrt(M(2, 2) + 1.0f - M(0, 0) - M(1, 1));
        q = {(M(0, 2) + M(2, 0)) / S, (M(1, 2) + M(2, 1)) / S, S / 4, (M(0, 1) - M(1, 0)) / S};
    }
    return q;
}

void KitExtendBox(SKitBox& box, const SKitVec3& p) {
    // fmin and fmax pass over a NaN, so a bad coordinate leaves its axis as it was.
    box.min = {std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y), std::fmin(box.min.z, p.z)};
    box.max = {std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y), std::fmax(box.max.z, p.z)};
}

bool KitBoxIsEmpty(const SKitBox& box) {
    // One inverted axis is enough; a box around a single point, min equal to max, is not empty.
    return box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z;
}

bool KitRayHitsBox(const SKitVec3& origin, const SKitVec3& direction, const SKitBox& box) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    float entry = -3.4028235e38f;
    float exit = 3.4028235e38f;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to the slab has no crossing to divide for: it misses if it starts outside
        // and otherwise leaves the interval alone.
        if (d[axis] == 0.0f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        entry = std::fmax(entry, t0);
        exit = std::fmin(exit, t1);
        // The ray is inside the box where the intervals of the axes overlap. From (-5, 0, 0) along
        // +x, a box from -1 to 1 gives entry 4 and exit 6, a hit. An origin inside the box has a
        // negative entry and still hits.
        if (entry > exit || exit < 0.0f) return false;
    }
    return true;
}
