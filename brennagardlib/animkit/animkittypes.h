// Small shared types of the animation kit: vectors, quaternions, matrices, chunk identifiers and the
// forward declarations of its classes.
#pragma once

#include <cstdint>

class CKitActor;
class CKitActorInstance;
class CKitImporter;
class CKitMesh;
class CKitMotion;
class CKitMorphMotion;
class CKitMotionSet;
class CKitStream;
struct SKitNode;

// Chunk identifiers of actor, motion and motion set files.
enum EKitChunk : uint32_t {
    KITCHUNK_NODE = 0,
    KITCHUNK_MESH = 1,
    KITCHUNK_SKINNINGINFO = 2,
    KITCHUNK_STDMATERIAL = 3,
    KITCHUNK_STDMATERIALLAYER = 4,
    KITCHUNK_FXMATERIAL = 5,
    KITCHUNK_LIMIT = 6,
    KITCHUNK_INFO = 7,
    KITCHUNK_MESHLODLEVELS = 8,
    KITCHUNK_STDPROGMORPHTARGET = 9,
    KITCHUNK_NODEGROUPS = 10,
    KITCHUNK_NODES = 11,
    KITCHUNK_STDPMORPHTARGETS = 12,
    KITCHUNK_MATERIALINFO = 13,
    KITCHUNK_NODEMOTIONSOURCES = 14,
    KITCHUNK_ATTACHMENTNODES = 15,
    KITCHUNK_MOTIONEVENTTABLE = 50,
    KITCHUNK_PMSUBMOTION = 100,
    KITCHUNK_PMINFO = 101,
    KITCHUNK_PMSUBMOTIONS = 102,
    KITCHUNK_SUBMOTION = 200,
    KITCHUNK_MOTIONINFO = 201,
    KITCHUNK_SUBMOTIONS = 202,
    KITCHUNK_WAVELETINFO = 203,
    KITCHUNK_MOTIONSET = 500,
};

// Vertex attribute layer types of a mesh.
enum EKitLayerType : uint32_t {
    KITLAYER_POSITIONS = 0,
    KITLAYER_NORMALS = 1,
    KITLAYER_TANGENTS = 2,
    KITLAYER_UVCOORDS = 3,
    KITLAYER_COLORS32 = 4,
    KITLAYER_ORGVTXNUMBERS = 5,
    KITLAYER_COLORS128 = 6,
    KITLAYER_BITANGENTS = 7,
};

// What a file holds, by its header.
enum EKitFileType : int {
    KITFILE_NONE = 0,
    KITFILE_ACTOR = 1,
    KITFILE_MOTION = 2,
    KITFILE_WAVELETMOTION = 3,
    KITFILE_PMORPHMOTION = 4,
};

// A track index of a wavelet submotion map that names no track.
constexpr uint16_t KIT_NO_TRACK = 65535;

struct SKitVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A rotation as x, y, z, w.
struct SKitQuat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// A rotation held as four int16 (component = value / 32767).
struct SKitCompressedQuat {
    int16_t x = 0, y = 0, z = 0, w = 32767;
};

// A 4x4 matrix in rows; points are row vectors multiplied on the left, the translation in row 3.
struct SKitMatrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct SKitColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// An axis-aligned box; empty while minimum exceeds maximum.
struct SKitBox {
    SKitVec3 min{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    SKitVec3 max{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
};
