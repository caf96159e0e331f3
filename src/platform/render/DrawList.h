#pragma once

#include <vector>

#include "platform/render/RenderFrame.h"

namespace Platform {

/// Sorts one camera's items into batches, bgfx-style: each item gets a sort key (queue first; opaque and
/// water then by shadow casting, material and mesh; transparent ones by depth, far first), the keys are
/// sorted once, and neighbours that share queue, material, mesh and shadow casting become one instanced
/// batch. So the number of batches depends on how many kinds of thing are drawn, never on how many
/// copies. The instances are appended to `instances` in batch order; `batches` is appended to.
void BuildBatches(const std::vector<DrawItem>& items, std::vector<InstanceData>& instances,
                  std::vector<DrawBatch>& batches);

}  // namespace Platform
