/*
 * Turns a list of draw items into instanced batches by sorting compact integer keys and merging
 * equal neighbours. The items themselves are not moved: the sort handles pairs of key and index,
 * and instance data is then copied out in sorted order, so a batch's instances are contiguous.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/render/Mesh.h"

namespace Platform {

namespace {

// Larger depths (farther) give smaller keys, so they sort first.
std::uint32_t FarFirst(float depth) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof bits);
    // Order-preserving map of floats to unsigned integers.
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    // Inverting reverses the order: depth 1.0 ends as 0x407FFFFF and 2.0 as 0x3FFFFFFF, so the
    // farther one sorts first.
    return ~bits;
}

// From the top: two bits of queue, one bit that puts shadow casters first, 29 bits of material,
// then the mesh id. The mesh must not be null for non-transparent items.
std::uint64_t SortKey(const DrawItem& item) {
    const std::uint64_t queue = static_cast<std::uint64_t>(item.queue) << 62;
    if (item.queue == RenderQueue::Transparent) return queue | FarFirst(item.depth);
    const std::uint64_t noShadow = item.castShadows ? 0 : (1ull << 61);
    const std::uint64_t material = static_cast<std::uint64_t>(item.material.id & 0x1FFFFFFFu) << 32;
    return queue | noShadow | material | item.mesh->id();
}

// Compares the full material ids because the key holds just their low 29 bits; materials that
// collide there still get separate batches.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.queue == b.queue && a.mesh == b.mesh && a.material.id == b.material.id &&
           a.castShadows == b.castShadows;
}

}  // namespace

void BuildBatches(const std::vector<DrawItem>& items, std::vector<InstanceData>& instances,
                  std::vector<DrawBatch>& batches) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
    order.reserve(items.size());
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        // Items without a mesh are dropped here, so the code below can rely on one.
        if (items[i].mesh) order.emplace_back(SortKey(items[i]), i);
    }
    // The index breaks ties, so equal keys keep the scene's order and frames repeat exactly.
    std::sort(order.begin(), order.end());
    instances.reserve(instances.size() + order.size());
    const DrawItem* previous = nullptr;
    for (const auto& [key, index] : order) {
        const DrawItem& item = items[index];
        if (!previous || !SameBatch(*previous, item)) {
            DrawBatch batch;
            batch.mesh = item.mesh;
            batch.shadowMesh = item.shadowMesh ? item.shadowMesh : item.mesh;
            batch.material = item.material;
            batch.queue = item.queue;
            batch.castShadows = item.castShadows;
            // Counted from the start of `instances`, including entries from earlier calls: with 10
            // already there, the first batch starts at 10.
            batch.firstInstance = static_cast<std::uint32_t>(instances.size());
            batches.push_back(batch);
        }
        instances.push_back(item.instance);
        batches.back().instanceCount++;
        previous = &item;
    }
}

}  // namespace Platform
