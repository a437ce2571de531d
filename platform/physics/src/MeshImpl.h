#pragma once
// The Bullet side of a triangle mesh: the arrays Bullet reads in place and the tree over them.
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "Physics/TriangleMesh.h"

namespace Physics {

struct TriangleMesh::Impl {
    std::vector<btScalar> vertices;  // x, y, z per vertex
    std::vector<int> indices;        // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;  // null without triangles
};

}  // namespace Physics
