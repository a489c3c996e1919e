// 3D model costs: CPU skinning of a 5 000-vertex mesh by 30 joints with four influences per
// vertex (one pose per frame), reading a v3d file of about 10 MB, and importing a COLLADA
// grid of 50 000 triangles.
#include <benchmark/benchmark.h>

#include "cv/containerfile.h"
#include "cv/file.h"
#include "cv/skeleton.h"
#include "cv/skinmesh.h"
#include "v3dfile.pb.h"

#include <cmath>
#include <string>

using namespace ZI50;

namespace {

// Everything before the loop is set-up outside the timing, so each pass measures one Pose call
// plus one read of a result.
void BM_PoseSkin(benchmark::State& state)
{
    const int verts = 5000, joints = 30;
    TVert* bind = new TVert[verts]();
    std::vector<uint16_t> indices;
    std::vector<TSkinMesh::TVertexSkinInfo> infos(verts);
    for (int i = 0; i < verts; ++i) {
        // Lays the vertices on a grid 50 wide and 100 high: vertex 4999 lands at x = 49, y = 99.
        bind[i] = TVert{(float)(i % 50), (float)(i / 50), 0, 0, 0, 1, 0, 0};
        indices.push_back((uint16_t)i);
        for (int k = 0; k < 4; ++k) {
            // Steps of 7 modulo 30 give each vertex four different joints: vertex 25 gets 25, 2, 9
            // and 16. The four weights of 0.25 add up to 1.
            infos[i].boneIndex[k] = (uint16_t)((i + k * 7) % joints);
            infos[i].weight[k] = 0.25f;
        }
    }
    auto mesh = std::make_shared<TMeshImpl>(str("grid"), bind, verts, indices, TRenderer::kPoints);
    std::vector<TBone> bones;
    std::vector<TMat4> inverse(joints);
    std::vector<str> names;
    for (int j = 0; j < joints; ++j) {
        TMat4 m;
        m.m[1][3] = 1;
        // The joints form one chain, each the child of the one before, so joint 29 sits under 29
        // ancestors. Only joint 0 has no parent.
        bones.emplace_back(str("b") + str(std::to_string(j)), str("B") + str(std::to_string(j)),
                           j == 0 ? TBone::kNoParent : (uint32_t)(j - 1), m);
        // Taken from the bone itself, so the names given to the skin match the skeleton's, in the
        // same order as the joint numbers in infos.
        names.push_back(bones.back().mName);
    }
    auto skeleton = std::make_shared<TSkeleton>(str("rig"), bones);
    TSkinMesh skin(str("skin"), mesh, infos, inverse, names);
    for (auto _ : state) {
        skin.Pose(skeleton);
        // Using a posed vertex keeps the compiler from discarding the work as unused.
        benchmark::DoNotOptimize(skin.GetVerts()[verts - 1].x);
    }
    state.counters["verts"] = verts;
}
BENCHMARK(BM_PoseSkin)->Unit(benchmark::kMicrosecond);

void BM_ReadV3d(benchmark::State& state)
{
    // 40 meshes of 6 000 vertices, 240 000 in all, with one index per vertex.
    VtProtoBuf::V3dFile file;
    for (int m = 0; m < 40; ++m) {
        VtProtoBuf::Mesh* mesh = file.add_meshes();
        mesh->set_meshname("m" + std::to_string(m));
        for (int i = 0; i < 6000; ++i) {
            VtProtoBuf::Vertex* v = mesh->add_vertices();
            v->mutable_position()->set_x((float)i);
            v->mutable_position()->set_y(1);
            v->mutable_position()->set_z(2);
            v->mutable_normal()->set_x(0);
            v->mutable_normal()->set_y(0);
            v->mutable_normal()->set_z(1);
            v->mutable_uvcoords()->set_x(0.5f);
            v->mutable_uvcoords()->set_y(0.5f);
            mesh->add_indices((uint32_t)i);
        }
    }
    // Serialized once, before the loop, so building and encoding the message is not timed.
    std::string bytes = file.SerializeAsString();
    for (auto _ : state) {
        // A new container each pass, so no pass starts from one already filled; its construction
        // and destruction are timed too.
        TV3dFile container(str("bench.v3d"));
        container.ProcessBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(container.mLoadState.load());
    }
    state.counters["MB"] = (double)bytes.size() / (1 << 20);
}
BENCHMARK(BM_ReadV3d)->Unit(benchmark::kMillisecond);

void BM_ImportDae(benchmark::State& state)
{
    const int side = 159;   // 158 x 158 quads, two triangles each: about 50 000 triangles
    std::string positions, p;
    // Row by row, so point (x, y) has index y * side + x, which the triangles below rely on.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            positions += std::to_string(x) + " " + std::to_string(y) + " 0 ";
    int triangles = 0;
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            // For the first quad a, b, c, d are 0, 1, 159, 160, giving triangles 0 1 160 and 0 160
            // 159, which share the diagonal and wind the same way.
            int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            // The highest index is 159 * 159 - 1 = 25 280, so the modulus leaves each one
            // unchanged at this side.
            for (int i : {a, b, d, a, d, c})
                p += std::to_string(i % 65000) + " ";
            triangles += 2;
        }
    // The float count is three per point, 75 843, while the accessor counts points, 25 281. With a
    // single input at offset 0, each triangle takes three numbers from p.
    std::string dae = "<COLLADA><library_geometries><geometry id='g'><mesh><source id='s'>"
                      "<float_array id='a' count='" + std::to_string(side * side * 3) + "'>" +
                      positions + "</float_array><technique_common><accessor source='#a' count='" +
                      std::to_string(side * side) + "' stride='3'><param name='X' type='float'/>"
                      "<param name='Y' type='float'/><param name='Z' type='float'/></accessor>"
                      "</technique_common></source><vertices id='v'><input semantic='POSITION' "
                      "source='#s'/></vertices><triangles count='" + std::to_string(triangles) +
                      "'><input semantic='VERTEX' source='#v' offset='0'/><p>" + p +
                      "</p></triangles></mesh></geometry></library_geometries></COLLADA>";
    // The importer below finds the document by this same name. The string dae lives until the
    // function returns, so its bytes stay valid through all passes.
    TFile::AddMemoryFile(str("bench.dae"), dae.data(), (unsigned)dae.size());
    for (auto _ : state) {
        auto file = std::make_shared<TDaeFile>(str("bench.dae"));
        file->Process();
        benchmark::DoNotOptimize(file->mLoadState.load());
    }
    TFile::AddMemoryFile(str("bench.dae"), nullptr, 0);
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_ImportDae)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs the benchmarks that the BENCHMARK lines registered during static
// initialization.
BENCHMARK_MAIN();
