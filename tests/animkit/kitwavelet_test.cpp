// Wavelet motion decoding: the fixed code, the inverse transforms against the forward steps computed
// here, a chunk decoded against the samples it was made from, pose sampling and the chunk cache, and the
// generated sample motion against the curve it was written from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitmotion.h"
#include "brennagardlib/animkit/kitwavelet.h"

namespace {

// Builds coded wavelet data by hand and checks that the kit's decoder gives back what went in.
// Encode packs Huffman codes into bytes, lowest bit first, EncodeBytes closes a byte stream with
// the end code, Forward makes the coefficients and Quantise turns them into bytes. SWaveletFixture
// chains these steps into a motion with a single chunk, which the tests decode directly or sample
// by time. The last test reads a motion file instead.
std::vector<uint8_t> Encode(const std::vector<int>& symbols) {
    const CKitHuffmanCode& code = CKitHuffmanCode::Get();
    std::vector<bool> bits;
    for (int s : symbols) {
        const std::vector<bool> c = code.GetCode(s);
        bits.insert(bits.end(), c.begin(), c.end());
    }
    std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i) {
        if (bits[i]) out[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    return out;
}

// Each byte value is its own symbol, 0 to 255. The end code has to close the stream, as Decode
// fails when the data runs out before it.
std::vector<uint8_t> EncodeBytes(const std::vector<uint8_t>& bytes) {
    std::vector<int> symbols(bytes.begin(), bytes.end());
    symbols.push_back(CKitHuffmanCode::END);
    return Encode(symbols);
}

TEST(KitHuffmanCodeTest, TheFixedCodeDecodesWhatItEncodes) {
    const CKitHuffmanCode& code = CKitHuffmanCode::Get();
    // A tree whose inner nodes all have two children has 2 * leaves - 1 nodes: 256 byte values,
    // RUN and END make 258 leaves, so 515.
    EXPECT_EQ(code.GetNodeCount(), 515);
    // The stale 9 shows that Decode clears its output: it must be gone although the stream adds no
    // byte.
    std::vector<uint8_t> out{9};
    const std::vector<uint8_t> empty = Encode({CKitHuffmanCode::END, 5, 6});
    EXPECT_TRUE(code.Decode(empty.data(), empty.size(), 100, out));
    EXPECT_TRUE(out.empty());
    // RUN stands for four zero bytes, so two symbols before the end give five bytes.
    const std::vector<uint8_t> run = Encode({7, CKitHuffmanCode::RUN, CKitHuffmanCode::END});
    EXPECT_TRUE(code.Decode(run.data(), run.size(), 100, out));
    EXPECT_EQ(out, (std::vector<uint8_t>{7, 0, 0, 0, 0}));
    std::vector<uint8_t> all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(255 - b));
    const std::vector<uint8_t> coded = EncodeBytes(all);
    EXPECT_TRUE(code.Decode(coded.data(), coded.size(), 256, out));
    EXPECT_EQ(out, all);
    // No room for the last byte, and no end code: both fail.
    EXPECT_FALSE(code.Decode(coded.data(), coded.size(), 255, out));
    EXPECT_FALSE(code.Decode(coded.data(), coded.size() / 2, 256, out));
    // The most frequent symbols have the shortest codes.
    EXPECT_LT(code.GetCode(CKitHuffmanCode::RUN).size(), code.GetCode(100).size());
    EXPECT_GT(code.GetCode(CKitHuffmanCode::END).size(), code.GetCode(0).size());
}

// The forward steps, computed directly, one level from n down to 4.
void Forward(std::vector<float>& x, uint8_t kind) {
    // Each level leaves its averages in the front half and its details in the back half, and the
    // next level goes on with the averages alone. For 16 values l is 16, 8 and 4, which ends as 2
    // averages followed by 2, 4 and 8 details. The length has to be a power of two.
    for (size_t l = x.size(); l >= 4; l /= 2) {
        const size_t half = l / 2;
        std::vector<double> a(half), d(half);
        if (kind == 0) {
            for (size_t i = 0; i < half; ++i) {
                // The mean is halved but the difference is not, so the inverse has to take a + d /
                // 2 and a - d / 2. The pair 2, 0 gives 1 and 2.
                a[i] = (x[2 * i] + x[2 * i + 1]) / 2.0;
                d[i] = x[2 * i] - x[2 * i + 1];
            }
        } else if (kind == 1) {
            // The four-tap Daubechies filter; the details use the same weights in reverse order
            // with alternating signs. The weights add up to the square root of 2, so a constant
            // signal grows by about 1.41 at each level.
            const double s3 = std::sqrt(3.0), n = 4 * std::sqrt(2.0);
            const double h0 = (1 + s3) / n, h1 = (3 + s3) / n, h2 = (3 - s3) / n, h3 = (1 - s3) / n;
            for (size_t i = 0; i < half; ++i) {
                const double x0 = x[2 * i], x1 = x[2 * i + 1], x2 = x[(2 * i + 2) % l],
                             x3 = x[(2 * i + 3) % l];
                a[i] = h0 * x0 + h1 * x1 + h2 * x2 + h3 * x3;
                d[i] = h3 * x0 - h2 * x1 + h1 * x2 - h0 * x3;
            }
        } else {
            // The lifting steps of the inverse undone in reverse order.
            std::vector<double> y(x.begin(), x.begin() + l);
            // The last odd entry has no right neighbour, so its left one counts twice: 3.172268684
            // is 2 * 1.586134342. The single steps for y[0] and y[l - 1] below double their
            // factors for the same reason.
            y[l - 1] -= 3.172268684 * y[l - 2];
            // Odd entries are changed from even ones and even from odd in turn, so a step never
            // reads a value it has itself changed. The bound stops before l - 1, which was handled
            // above; for l = 4 only k = 1 is left.
            for (size_t k = 1; k + 3 <= l; k += 2) y[k] -= 1.586134342 * (y[k - 1] + y[k + 1]);
            y[0] -= 0.10596023708 * y[1];
            for (size_t k = 2; k + 2 <= l; k += 2) y[k] -= 0.05298011854 * (y[k - 1] + y[k + 1]);
            y[l - 1] += 1.7658221524 * y[l - 2];
            for (size_t k = 1; k + 3 <= l; k += 2) y[k] += 0.8829110762 * (y[k - 1] + y[k + 1]);
            y[0] += 0.8870137044 * y[1];
            for (size_t k = 2; k + 2 <= l; k += 2) y[k] += 0.4435068522 * (y[k - 1] + y[k + 1]);
            for (size_t i = 0; i < half; ++i) {
                a[i] = y[2 * i] / 0.869864452275695;
                d[i] = y[2 * i + 1] / 1.149604398;
            }
        }
        for (size_t i = 0; i < half; ++i) {
            x[i] = static_cast<float>(a[i]);
            x[half + i] = static_cast<float>(d[i]);
        }
    }
}

TEST(KitWaveletTest, TheInverseTransformsUndoTheForwardSteps) {
    // Worked by hand, so that an error common to Forward and the inverse would show: averages 1, 0
    // and details 2, 0 give 1 + 1 = 2, 1 - 1 = 0 and two zeros.
    float haar[4] = {1, 0, 2, 0};
    KitInverseWavelet(haar, 4, 0);
    EXPECT_EQ((std::vector<float>(haar, haar + 4)), (std::vector<float>{2, 0, 0, 0}));
    for (uint8_t kind = 0; kind < 3; ++kind) {
        for (uint32_t n : {4u, 16u, 64u}) {
            std::vector<float> signal(n);
            for (uint32_t i = 0; i < n; ++i) signal[i] = std::sin(0.3f * i) + 0.1f * (i % 3);
            std::vector<float> x = signal;
            Forward(x, kind);
            KitInverseWavelet(x.data(), n, kind);
            for (uint32_t i = 0; i < n; ++i)
                EXPECT_NEAR(x[i], signal[i], 1e-4) << int(kind) << " n=" << n << " i=" << i;
        }
    }
}

// Quantises the coefficients to int16 little-endian bytes over the scale.
std::vector<uint8_t> Quantise(const std::vector<float>& coefficients, float scale) {
    std::vector<uint8_t> bytes;
    for (float c : coefficients) {
        // One step is scale / 32767, so a coefficient has to lie within plus or minus scale to fit
        // an int16. With scale 4 the value 1.0 becomes 8191.75, rounded to 8192, and is stored as
        // 0x00, 0x20.
        const int16_t q = static_cast<int16_t>(std::lround(c / (scale * 3.0518509e-05f)));
        bytes.push_back(static_cast<uint8_t>(q & 0xFF));
        bytes.push_back(static_cast<uint8_t>((q >> 8) & 0xFF));
    }
    return bytes;
}

// A motion of one rotation and one position track of n samples in one chunk, from the given curves.
struct SWaveletFixture {
    CKitMotion motion;
    std::vector<SKitQuat> rotations;
    std::vector<SKitVec3> positions;

    SWaveletFixture(uint32_t n, uint8_t kind) {
        motion.m_wavelet = std::make_unique<SKitWaveletInfo>();
        SKitWaveletInfo& info = *motion.m_wavelet;
        info.m_samplesPerChunk = n;
        info.m_rotationTracks = 1;
        info.m_positionTracks = 1;
        info.m_rotationSize = 8 * n;
        info.m_positionSize = 6 * n;
        info.m_scaleRotationOffset = 4 * n;
        info.m_rotationFactor = info.m_positionFactor = info.m_scaleFactor = 1.0f;
        info.m_sampleSpacing = 0.1f;
        // A chunk spans n spacings, but its last sample lies at n - 1 spacings, the end time set
        // below. For n = 8 that is 0.8 and 0.7.
        info.m_secondsPerChunk = 0.1f * n;
        info.m_wavelet = kind;
        info.m_map.push_back({0, 0, KIT_NO_TRACK, KIT_NO_TRACK});
        info.m_map.push_back({KIT_NO_TRACK, KIT_NO_TRACK, KIT_NO_TRACK, KIT_NO_TRACK});
        motion.m_subMotions.resize(2);
        motion.m_subMotions[0].m_posePosition = {0, 1, 0};
        motion.m_subMotions[1].m_poseRotation = KitCompressQuat(KitNormalisedQuat({0, 0, 1, 1}));
        std::vector<float> rotationCoefficients, positionCoefficients;
        for (uint32_t k = 0; k < n; ++k) {
            const float angle = 0.1f * k;
            rotations.push_back({0, 0, std::sin(angle / 2), std::cos(angle / 2)});
            positions.push_back({0.5f * k, 0, -0.25f * k});
        }
        // Each channel is transformed over time by itself and appended whole: n coefficients of x,
        // then n each of y, z and w.
        for (int channel = 0; channel < 4; ++channel) {
            std::vector<float> x(n);
            for (uint32_t k = 0; k < n; ++k) x[k] = (&rotations[k].x)[channel];
            Forward(x, kind);
            rotationCoefficients.insert(rotationCoefficients.end(), x.begin(), x.end());
        }
        for (int channel = 0; channel < 3; ++channel) {
            std::vector<float> x(n);
            for (uint32_t k = 0; k < n; ++k) x[k] = (&positions[k].x)[channel];
            Forward(x, kind);
            positionCoefficients.insert(positionCoefficients.end(), x.begin(), x.end());
        }
        SKitWaveletChunk chunk;
        // The scales have to exceed the largest coefficient, which can be larger than the samples:
        // three levels of kind 1 multiply a constant by about 2.83. Scale 4 gives steps of about
        // 0.00012, scale 64 of about 0.002.
        chunk.m_rotationScale = 4.0f;
        chunk.m_positionScale = 64.0f;
        chunk.m_rotationData = EncodeBytes(Quantise(rotationCoefficients, chunk.m_rotationScale));
        chunk.m_positionData = EncodeBytes(Quantise(positionCoefficients, chunk.m_positionScale));
        info.m_chunks.push_back(std::move(chunk));
        motion.m_maxTime = 0.1f * (n - 1);
    }
};

TEST(KitWaveletTest, AChunkDecodesToTheSamplesItWasMadeFrom) {
    for (uint8_t kind = 0; kind < 3; ++kind) {
        SWaveletFixture fixture(16, kind);
        const SKitWaveletInfo& info = *fixture.motion.m_wavelet;
        ASSERT_TRUE(KitCheckWaveletInfo(info, nullptr));
        ASSERT_TRUE(KitCheckWaveletChunk(info, info.m_chunks[0]));
        SKitDecodedChunk decoded;
        ASSERT_TRUE(KitDecodeWaveletChunk(info, info.m_chunks[0], decoded));
        for (uint32_t k = 0; k < 16; ++k) {
            const SKitQuat q = KitDecompressQuat(decoded.m_rotations[k]);
            EXPECT_NEAR(q.z, fixture.rotations[k].z, 2e-3) << int(kind) << " " << k;
            EXPECT_NEAR(q.w, fixture.rotations[k].w, 2e-3) << int(kind) << " " << k;
            EXPECT_NEAR(decoded.m_positions[k].x, fixture.positions[k].x, 1e-2) << int(kind) << " " << k;
            EXPECT_NEAR(decoded.m_positions[k].z, fixture.positions[k].z, 1e-2) << int(kind) << " " << k;
        }
    }
}

TEST(KitWaveletTest, PosesAreSampledBetweenSamplesAndTheChunkIsDecodedOnce) {
    SWaveletFixture fixture(8, 0);
    const CKitMotion& motion = fixture.motion;
    // At a sample: the sample plus the pose position.
    SKitTransform t = motion.Sample(0, 0.3f);
    EXPECT_NEAR(t.m_position.x, 1.5f, 1e-2);
    EXPECT_NEAR(t.m_position.y, 1.0f, 1e-2);
    // Half-way between samples 2 and 3.
    t = motion.Sample(0, 0.25f);
    EXPECT_NEAR(t.m_position.x, 1.25f, 1e-2);
    const float angle = 0.25f;
    EXPECT_NEAR(t.m_rotation.z, std::sin(angle / 2), 3e-3);
    // At the last sample, and past it: the last sample, used twice.
    EXPECT_NEAR(motion.Sample(0, 0.7f).m_position.x, 3.5f, 1e-2);
    EXPECT_NEAR(motion.Sample(0, 5.0f).m_position.x, 3.5f, 1e-2);
    // A submotion without tracks keeps its pose.
    t = motion.Sample(1, 0.4f);
    EXPECT_NEAR(t.m_rotation.z, std::sqrt(0.5f), 1e-4);
    // Five calls on two submotions, but one decode: the chunk stays in the cache.
    EXPECT_EQ(motion.GetWaveletCache().GetDecodeCount(), 1u);
}

TEST(KitWaveletTest, TheSampleAttackFollowsTheCurveItWasWrittenFrom) {
    CKitImporter importer;
    CKitMotion* attack =
        importer.LoadMotion(std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/animkit/attack.xsm");
    ASSERT_NE(attack, nullptr);
    // A chunk lasts about 0.533 seconds, so the times 0 and 0.2 fall in the first chunk, 0.55 and
    // 1.0 in the second and 1.5 in the third.
    const float perChunk = 16.0f / 30.0f;
    for (float time : {0.0f, 0.2f, 0.55f, 1.0f, 1.5f}) {
        for (int bone = 0; bone < 3; ++bone) {
            // The phase shifts by one radian per bone, so a track given to the wrong bone would
            // not match.
            const float angle = 0.8f * std::sin(2 * 3.14159265f * time / (3 * perChunk) + bone);
            const SKitTransform t = attack->Sample(static_cast<size_t>(bone), time);
            EXPECT_NEAR(t.m_rotation.z, std::sin(angle / 2), 2e-2) << time << " " << bone;
            EXPECT_NEAR(t.m_rotation.w, std::cos(angle / 2), 2e-2) << time << " " << bone;
        }
        const float y = 0.5f + 0.1f * std::sin(4 * time);
        EXPECT_NEAR(attack->Sample(0, time).m_position.y, y, 2e-2) << time;
    }
    // Three chunks in a cache of four: each decoded once.
    EXPECT_EQ(attack->GetWaveletCache().GetDecodeCount(), 3u);
}

}  // namespace
