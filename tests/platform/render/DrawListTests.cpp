/*
 * Checks how BuildBatches turns a list of draw items into sorted, merged batches plus one flat
 * instance array. Item and Crowd make the input; the instance colour serves as a label that
 * survives sorting, so a test can read back where an item ended up. Batches refer to the instances
 * by start index and count, so the two outputs belong together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Mesh.h"

namespace {

using namespace Platform;

// Asking for the same type again yields the same shared mesh, so items can match by mesh address
// and batch together.
const Mesh& MeshOf(PrimitiveType type) {
    return Meshes::Get(MeshShape{type, {1, 1, 1}, 0.1f});
}

DrawItem Item(PrimitiveType mesh, std::uint32_t material, RenderQueue queue = RenderQueue::Opaque,
              float depth = 0.0f, bool casts = true) {
    DrawItem item;
    item.mesh = &MeshOf(mesh);
    item.material.id = material;
    item.queue = queue;
    item.depth = depth;
    item.castShadows = casts;
    return item;
}

// A crowd of ten-part figures on a few floors: what a level draws.
std::vector<DrawItem> Crowd(int figures) {
    std::vector<DrawItem> items;
    items.push_back(Item(PrimitiveType::Box, 1));
    items.push_back(Item(PrimitiveType::Plane, 9, RenderQueue::Water, 0.0f, false));
    for (int f = 0; f < figures; ++f) {
        for (int part = 0; part < 10; ++part) {
            const PrimitiveType mesh =
                part < 2 ? PrimitiveType::Sphere : (part < 8 ? PrimitiveType::Capsule : PrimitiveType::Cone);
            // Parts 2 and 3 take another material than the other capsules, so a figure needs four
            // mesh and material pairs: sphere/2, capsule/3, capsule/2 and cone/2.
            DrawItem item = Item(mesh, part == 2 || part == 3 ? 3u : 2u);
            item.instance.color = glm::vec4(static_cast<float>(f), static_cast<float>(part), 0, 1);
            items.push_back(item);
        }
    }
    return items;
}

TEST(DrawBatchTest, BatchesDependOnKindsOfThingsNotOnCopies) {
    std::size_t batchesForTen = 0;
    for (int figures : {10, 100, 500}) {
        SCOPED_TRACE(std::to_string(figures) + " figures");
        std::vector<InstanceData> instances;
        std::vector<DrawBatch> batches;
        const std::vector<DrawItem> items = Crowd(figures);
        BuildBatches(items, instances, batches);
        // Ten must come first in the list, as the later sizes are compared with its count.
        if (figures == 10) batchesForTen = batches.size();
        EXPECT_EQ(batches.size(), batchesForTen);
        EXPECT_EQ(instances.size(), items.size());
        std::uint32_t next = 0;
        for (const DrawBatch& b : batches) {
            EXPECT_EQ(b.firstInstance, next);  // batches tile the instance buffer in order
            next += b.instanceCount;
        }
        EXPECT_EQ(next, instances.size());
    }
}

TEST(DrawBatchTest, QueuesInOrderTransparentFarFirstAndEqualKeysInSceneOrder) {
    std::vector<DrawItem> items = {
        Item(PrimitiveType::Box, 5, RenderQueue::Transparent, 3.0f),
        Item(PrimitiveType::Sphere, 1),
        Item(PrimitiveType::Plane, 7, RenderQueue::Water),
        Item(PrimitiveType::Box, 5, RenderQueue::Transparent, 9.0f),
        Item(PrimitiveType::Sphere, 1),
        Item(PrimitiveType::Cone, 6, RenderQueue::Transparent, -1.0f),
    };
    for (std::size_t i = 0; i < items.size(); ++i) items[i].instance.color.x = static_cast<float>(i);
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> batches;
    BuildBatches(items, instances, batches);
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].queue, RenderQueue::Opaque);
    EXPECT_EQ(batches[0].instanceCount, 2u);
    EXPECT_EQ(batches[1].queue, RenderQueue::Water);
    // Neighbours after sorting that share mesh and material still merge, blended or not.
    EXPECT_EQ(batches[2].queue, RenderQueue::Transparent);
    EXPECT_EQ(batches[2].instanceCount, 2u);
    // Back to front: depth 9, then 3, then -1 (behind the camera's plane, drawn last).
    std::vector<float> order;
    for (const InstanceData& i : instances) order.push_back(i.color.x);
    // Red holds the scene index: opaque spheres 1 and 4, water 2, then the transparent boxes 3
    // (depth 9) and 0 (depth 3), and last the cone 5.
    EXPECT_EQ(order, (std::vector<float>{1, 4, 2, 3, 0, 5}));
}

TEST(DrawBatchTest, ShadowCastersAndOthersBatchApart) {
    // The three items differ only in the cast flag, and the odd one sits in the middle: the first
    // and last must still be brought together, giving batches of 2 and 1.
    const std::vector<DrawItem> items = {Item(PrimitiveType::Box, 1, RenderQueue::Opaque, 0, true),
                                         Item(PrimitiveType::Box, 1, RenderQueue::Opaque, 0, false),
                                         Item(PrimitiveType::Box, 1, RenderQueue::Opaque, 0, true)};
    std::vector<InstanceData> instances;
    std::vector<DrawBatch> batches;
    BuildBatches(items, instances, batches);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_TRUE(batches[0].castShadows);
    EXPECT_EQ(batches[0].instanceCount, 2u);
    EXPECT_FALSE(batches[1].castShadows);
}

}  // namespace
