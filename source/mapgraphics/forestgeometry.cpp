// CForestGeometry: reading the tree bitmap, placing, turning and tilting the trees, painting the forest.
#include "source/mapgraphics/forestgeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/tarnbitmap.h"

namespace {

// Turns an 8-bit tree bitmap into batches of tree instances. Build checks the file and its size
// against the map, copies the pixels into a plain array and hands them to BuildFromPixels, which
// places a tree for each non-zero pixel, samples the terrain around it and paints the ground
// through the source's callback in the same pass. Trees are first collected in one list per type
// and cell, then cut into batches. Both entry points clear the earlier result first, so a build
// that gives up leaves no trees of a previous map.
const char* const SOURCE = "mrdmap";
constexpr float DEGREE = 0.017453292f;
// Pixel values 1 to 255 become types 0 to 254; value 0 means no tree.
constexpr int32_t TYPES = 255;

float Clamp(float value, float high) { return std::min(std::max(value, 0.0f), high); }

}  // namespace

void CForestGeometry::Clear() {
    m_batches.clear();
    m_treeCount = 0;
}

int32_t CForestGeometry::CellOf(float x, float z, int32_t width, int32_t height) {
    // At least 1, so that a map under 8 pixels wide does not divide by zero. The division rounds
    // down, so the last column takes the remainder: at width 100 a cell is 12 wide, x = 99 gives 8
    // and is clamped to 7.
    const int32_t cellWidth = std::max(width / CELLS, 1);
    const int32_t cellHeight = std::max(height / CELLS, 1);
    const int32_t cx =
        std::min(std::max(static_cast<int32_t>(x / static_cast<float>(cellWidth)), 0), CELLS - 1);
    const int32_t cz =
        std::min(std::max(static_cast<int32_t>(z / static_cast<float>(cellHeight)), 0), CELLS - 1);
    return cx + CELLS * cz;
}

void CForestGeometry::Build(const SForestSource& source) {
    Clear();
    std::unique_ptr<CTarnBitmap> bitmap;
    try {
        // The file object lives only inside the try block, while the bitmap outlives it and is
        // read further down.
        CDiscFile file(source.path, CFile::MODE_BINARY, false, "");
        bitmap = std::make_unique<CTarnBitmap>(file);
    } catch (const CException&) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "Tree bitmap " << source.path << " cannot be opened; the map has no trees." << std::endl;
        return;
    }
    const int32_t width = bitmap->GetWidth(), height = bitmap->GetHeight();
    if (!bitmap->HasPixelData() || bitmap->GetBitsPerPixel() != 8 || width <= 0 || height <= 0) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "Tree bitmap " << source.path << " is not a readable 8-bit bitmap; the map has no trees."
            << std::endl;
        return;
    }
    // A tree bitmap is the map's size or smaller: each of its pixels stands for a block of map pixels.
    if (width > source.width || height > source.height) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "Tree bitmap " << source.path << " is " << width << " x " << height
            << ", larger than the map's " << source.width << " x " << source.height
            << "; the map has no trees." << std::endl;
        return;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c)
            pixels[static_cast<size_t>(r) * width + c] = static_cast<uint8_t>(bitmap->GetByteAt(c, r, 0));
    BuildFromPixels(pixels, width, height, source);
}

void CForestGeometry::BuildFromPixels(const std::vector<uint8_t>& pixels, int32_t treeWidth,
                                      int32_t treeHeight, const SForestSource& source) {
    Clear();
    const int32_t mapWidth = source.width, mapHeight = source.height;
    // Keeps the divisions below off zero and the pixel reads inside the vector. A longer vector is
    // accepted and its surplus ignored.
    if (treeWidth <= 0 || treeHeight <= 0 || mapWidth <= 0 || mapHeight <= 0 ||
        pixels.size() < static_cast<size_t>(treeWidth) * static_cast<size_t>(treeHeight))
        return;
    // Map units per tree pixel, kept as a float because the sizes need not divide evenly: a 1024
    // wide map under a 256 wide bitmap gives 4, one under a 300 wide bitmap about 3.41.
    const float cellWidth = static_cast<float>(mapWidth) / static_cast<float>(treeWidth);
    const float cellHeight = static_cast<float>(mapHeight) / static_cast<float>(treeHeight);
    const float halfX = cellWidth / 2.0f, halfZ = cellHeight / 2.0f;
    const float maxX = static_cast<float>(mapWidth - 1), maxZ = static_cast<float>(mapHeight - 1);
    const auto heightAt = [&source](float x, float z) {
        return source.heightAt ? source.heightAt(x, z) : 0.0f;
    };

    // One list per tree type and cell, in the order type * 64 + cell.
    std::vector<std::vector<CTreeInstance>> lists(static_cast<size_t>(TYPES) * CELLS * CELLS);
    // A new generator with a fixed seed for each build: the same bitmap gives the same rotations
    // every time. A number is drawn only for a pixel with a tree, so adding or removing one
    // changes the rotation of the trees visited after it.
    CLcgRandom random(SEED);
    int32_t visited = 0;
    // Rows run from the last to the first, and empty rows count as visited too. With 4 rows, rows
    // 2 and 0 are the shifted ones. Changing the direction would change both the stagger and the
    // rotations.
    for (int32_t r = treeHeight - 1; r >= 0; --r, ++visited) {
        for (int32_t c = 0; c < treeWidth; ++c) {
            const uint8_t value = pixels[static_cast<size_t>(r) * treeWidth + c];
            if (value == 0) continue;
            float x = static_cast<float>(c) * cellWidth;
            const float z = static_cast<float>(r) * cellHeight;
            // Every second row visited is shifted by half a tree cell, so that the trees stagger.
            if (visited % 2 == 1) x += halfX;
            // The cell is taken where the tree stands, after the shift: the cell's box then holds it when
            // the renderer culls by cell.
            const int32_t cell = CellOf(x, z, mapWidth, mapHeight);
            const int32_t type = value - 1;
            const float y = heightAt(x, z);
            const float rotation = static_cast<float>(random.Next() % 360) * DEGREE;

            // The tree's block reaches half a tree cell to each side and is clamped to the map's
            // last pixel, so border trees neither sample heights nor paint outside the map.
            const float x0 = Clamp(x - halfX, maxX), x1 = Clamp(x + halfX, maxX);
            const float z0 = Clamp(z - halfZ, maxZ), z1 = Clamp(z + halfZ, maxZ);
            const float h0 = heightAt(x0, z0), h1 = heightAt(x1, z0);
            const float h2 = heightAt(x0, z1), h3 = heightAt(x1, z1);
            if (source.paintForest) {
                // The start is truncated and the end excluded: a block from 8 to 12 paints pixels
                // 8, 9, 10 and 11.
                for (int32_t px = static_cast<int32_t>(x0); static_cast<float>(px) < x1; ++px)
                    for (int32_t pz = static_cast<int32_t>(z0); static_cast<float>(pz) < z1; ++pz)
                        source.paintForest(px, pz);
            }
            CTreeInstance tree;
            tree.x = x;
            tree.y = y;
            tree.z = z;
            tree.rotation = rotation;
            // The mean of the rises along the block's two opposite edges, per unit: with a cell
            // width of 4, rises of 1 and 3 give 4 / 8 = 0.5.
            tree.slopeX = ((h1 - h0) + (h3 - h2)) / (2.0f * cellWidth);
            tree.slopeZ = ((h2 - h0) + (h3 - h1)) / (2.0f * cellHeight);
            lists[static_cast<size_t>(type) * CELLS * CELLS + cell].push_back(tree);
        }
    }
    // The list index is taken apart again: list 133 is type 2, cell 5. An empty list never enters
    // the inner loop and so makes no batch.
    for (size_t index = 0; index < lists.size(); ++index) {
        const std::vector<CTreeInstance>& list = lists[index];
        for (size_t start = 0; start < list.size(); start += MAX_BATCH) {
            CTreeBatch batch;
            batch.type = static_cast<uint8_t>(index / (CELLS * CELLS));
            batch.cell = static_cast<uint8_t>(index % (CELLS * CELLS));
            // A list of 70000 trees becomes batches of 65535 and 4465.
            const size_t end = std::min(list.size(), start + MAX_BATCH);
            batch.instances.assign(list.begin() + static_cast<std::ptrdiff_t>(start),
                                   list.begin() + static_cast<std::ptrdiff_t>(end));
            // Counted before the move, which hands the instances over to m_batches.
            m_treeCount += batch.instances.size();
            m_batches.push_back(std::move(batch));
        }
    }
}
