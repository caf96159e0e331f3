/*
 * Holds a ragdoll as JSON text in one constant; nothing is parsed or built here. The bones form a
 * tree under the torso, and each bone below it carries a joint to the body of its parent bone, so
 * the joints follow the same tree as the transforms. The torso has no joint and is the free root
 * of the chain. Head, upper arms and upper legs use character joints with twist and swing limits,
 * while lower arms and lower legs use hinges that turn about x alone.
 */
#pragma once

// A small walker's ragdoll as the walker template carries it: ten bones under the model root, each
// kinematic with its collider disabled until the walker dies. Shared by the joint tests and the physics
// benchmark. Sizes fit the 0.4 x 0.8 x 0.4 walker, feet at y = 0.

namespace Walkers::Test {

// Positions are relative to the parent, so sizes, positions and anchors must change together. A
// lower leg's centre is at 0.48 - 0.225 - 0.17 = 0.085, half its height, which puts its foot at y
// = 0; the head's top is at 0.48 + 0.23 + 0.09 = 0.8. Limb anchors are half the bone's height, so
// they lie at its top end. Joints refer to bodies by "id" (upperArmL), not by "name" (upperArm.L).
// Elbows bend from -130 to 0 and knees from 0 to 130, opposite ways about the same axis. This is a
// raw string: a comment placed inside would become part of the JSON.
inline constexpr const char* kRagdollJson = R"({
  "name": "ragdoll",
  "children": [
    {"id": "torso", "name": "torso", "position": [0, 0.48, 0],
     "components": [
       {"type": "Rigidbody", "mass": 0.6, "isKinematic": true},
       {"type": "BoxCollider", "enabled": false, "size": [0.28, 0.28, 0.18]}
     ],
     "children": [
       {"id": "head", "name": "head", "position": [0, 0.23, 0],
        "components": [
          {"type": "Rigidbody", "mass": 0.25, "isKinematic": true},
          {"type": "BoxCollider", "enabled": false, "size": [0.18, 0.18, 0.18]},
          {"type": "CharacterJoint", "connectedBody": "#torso/Rigidbody", "anchor": [0, -0.09, 0],
           "axis": [0, 1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -40, "highTwistLimit": 40,
           "swing1Limit": 30, "swing2Limit": 20}
        ]},
       {"id": "upperArmL", "name": "upperArm.L", "position": [-0.19, 0.05, 0],
        "components": [
          {"type": "Rigidbody", "mass": 0.15, "isKinematic": true},
          {"type": "BoxCollider", "enabled": false, "size": [0.07, 0.14, 0.07]},
          {"type": "CharacterJoint", "connectedBody": "#torso/Rigidbody", "anchor": [0, 0.07, 0],
           "axis": [0, -1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -30, "highTwistLimit": 30,
           "swing1Limit": 70, "swing2Limit": 50}
        ],
        "children": [
          {"id": "lowerArmL", "name": "lowerArm.L", "position": [0, -0.14, 0],
           "components": [
             {"type": "Rigidbody", "mass": 0.12, "isKinematic": true},
             {"type": "BoxCollider", "enabled": false, "size": [0.06, 0.14, 0.06]},
             {"type": "HingeJoint", "connectedBody": "#upperArmL/Rigidbody", "anchor": [0, 0.07, 0],
              "axis": [1, 0, 0], "useLimits": true, "limits": {"min": -130, "max": 0}}
           ]}
        ]},
       {"id": "upperArmR", "name": "upperArm.R", "position": [0.19, 0.05, 0],
        "components": [
          {"type": "Rigidbody", "mass": 0.15, "isKinematic": true},
          {"type": "BoxCollider", "enabled": false, "size": [0.07, 0.14, 0.07]},
          {"type": "CharacterJoint", "connectedBody": "#torso/Rigidbody", "anchor": [0, 0.07, 0],
           "axis": [0, -1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -30, "highTwistLimit": 30,
           "swing1Limit": 70, "swing2Limit": 50}
        ],
        "children": [
          {"id": "lowerArmR", "name": "lowerArm.R", "position": [0, -0.14, 0],
           "components": [
             {"type": "Rigidbody", "mass": 0.12, "isKinematic": true},
             {"type": "BoxCollider", "enabled": false, "size": [0.06, 0.14, 0.06]},
             {"type": "HingeJoint", "connectedBody": "#upperArmR/Rigidbody", "anchor": [0, 0.07, 0],
              "axis": [1, 0, 0], "useLimits": true, "limits": {"min": -130, "max": 0}}
           ]}
        ]},
       {"id": "upperLegL", "name": "upperLeg.L", "position": [-0.07, -0.225, 0],
        "components": [
          {"type": "Rigidbody", "mass": 0.25, "isKinematic": true},
          {"type": "BoxCollider", "enabled": false, "size": [0.1, 0.17, 0.1]},
          {"type": "CharacterJoint", "connectedBody": "#torso/Rigidbody", "anchor": [0, 0.085, 0],
           "axis": [0, -1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -20, "highTwistLimit": 20,
           "swing1Limit": 60, "swing2Limit": 30}
        ],
        "children": [
          {"id": "lowerLegL", "name": "lowerLeg.L", "position": [0, -0.17, 0],
           "components": [
             {"type": "Rigidbody", "mass": 0.2, "isKinematic": true},
             {"type": "BoxCollider", "enabled": false, "size": [0.09, 0.17, 0.09]},
             {"type": "HingeJoint", "connectedBody": "#upperLegL/Rigidbody", "anchor": [0, 0.085, 0],
              "axis": [1, 0, 0], "useLimits": true, "limits": {"min": 0, "max": 130}}
           ]}
        ]},
       {"id": "upperLegR", "name": "upperLeg.R", "position": [0.07, -0.225, 0],
        "components": [
          {"type": "Rigidbody", "mass": 0.25, "isKinematic": true},
          {"type": "BoxCollider", "enabled": false, "size": [0.1, 0.17, 0.1]},
          {"type": "CharacterJoint", "connectedBody": "#torso/Rigidbody", "anchor": [0, 0.085, 0],
           "axis": [0, -1, 0], "swingAxis": [1, 0, 0], "lowTwistLimit": -20, "highTwistLimit": 20,
           "swing1Limit": 60, "swing2Limit": 30}
        ],
        "children": [
          {"id": "lowerLegR", "name": "lowerLeg.R", "position": [0, -0.17, 0],
           "components": [
             {"type": "Rigidbody", "mass": 0.2, "isKinematic": true},
             {"type": "BoxCollider", "enabled": false, "size": [0.09, 0.17, 0.09]},
             {"type": "HingeJoint", "connectedBody": "#upperLegR/Rigidbody", "anchor": [0, 0.085, 0],
              "axis": [1, 0, 0], "useLimits": true, "limits": {"min": 0, "max": 130}}
           ]}
        ]}
     ]}
  ]
})";

}  // namespace Walkers::Test
