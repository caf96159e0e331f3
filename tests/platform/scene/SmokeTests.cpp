/*
 * Creates an engine, makes one object and runs a single frame.
 */
#include <gtest/gtest.h>

#include "platform/loop/Engine.h"

TEST(EngineSmoke, Creates) {
    Platform::Engine engine;
    auto* go = Platform::GameObject::Create("a");
    EXPECT_EQ(go->name(), "a");
    engine.Frame(1.0f / 60.0f);
}
