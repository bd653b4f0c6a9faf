/*
 * Builds each scene of the build list and tests whether its start points, pickups, enemies and
 * crawls connect. A scene without a ReachCheck is passed over; otherwise its navigation mesh is
 * baked first, since the walking tests sample it. Crawls are tried once, with a simulated body,
 * before the layout variants move anything. Each variant then moves the randomly placed objects
 * and repeats the walking tests. Faults gather as lines in one list and do not end the run.
 */
#include "bake/reach_check.hpp"

#include "engine/navigation/nav_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/hideplace.hpp"
#include "game/ai/patrol_waypoints.hpp"
#include "game/ai/reach_check.hpp"
#include "game/ai/scan.hpp"
#include "game/player/control_rising.hpp"
#include "game/world/level_script.hpp"

#include <fmt/format.h>

#include <set>

namespace qf::bake {
namespace {

// How far above or below the walkable surface a start point or an enemy may stand.
constexpr float kStandOff = 1.0f;

// Lists a parent before its children and does not look at whether an object is active; a caller
// that cares must test that itself.
void collect(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children())
        collect(c->object(), out);
}

template <typename T>
std::vector<T*> all(const std::vector<Object*>& objects) {
    std::vector<T*> out;
    for (Object* o : objects)
        for (T* c : o->getAll<T>())
            out.push_back(c);
    return out;
}

/// Where a player aims at a thing: the middle of its collider when it has one.
Vec3 aimPoint(const Object& o) {
    if (const Collider* c = o.get<Collider>()) return c->worldCenter();
    return o.transform().position();
}

// Keeps references to the mesh, the builder and the error list, so it must not outlive them. One
// instance serves all variants of a scene, because the faults already told are remembered in it.
class SceneReach {
public:
    SceneReach(Scene& scene, const SceneBuilder& builder, const ReachCheck& check,
               std::vector<std::string>& errors)
        : nav_(navigationOf(scene).mesh())
        , builder_(builder)
        , check_(check)
        , errors_(errors) {}

    // Both ends are first snapped to the mesh, the start within kStandOff and the goal within the
    // caller's reach, so a thing on a shelf passes when the mesh comes close enough. A path that
    // gets only part of the way does not count.
    bool walks(Vec3 from, Vec3 to, float within) const {
        const NavHit a = nav_.samplePosition(from, kStandOff);
        const NavHit b = nav_.samplePosition(to, within);
        return a.found && b.found &&
               nav_.calculatePath(a.position, b.position).status == NavPathStatus::Complete;
    }

    /// The same fault in several variants is told once, naming the first.
    void fail(const Object& at, const std::string& what, int variant, bool placedByVariant) {
        // The variant number stays out of the remembered line; with it, the lines of two variants
        // would differ and the repeat would not be caught.
        const std::string line = fmt::format("{}: {}", builder_.whereOf(at), what);
        if (!told_.insert(line).second) return;
        errors_.push_back(placedByVariant ? fmt::format("{} (layout variant {})", line, variant) : line);
    }

    const ReachCheck& check() const { return check_; }

private:
    const NavMesh& nav_;
    const SceneBuilder& builder_;
    const ReachCheck& check_;
    std::vector<std::string>& errors_;
    std::set<std::string> told_;
};

/// Walks a crouching player's body along a crawl's points with the game's own character physics.
/// Returns the index of the point it could not get to, or 0 when it got through.
size_t crawl(Scene& scene, const ReachCheck& check, const std::vector<Vec3>& points) {
    // Fifty steps of 0.02 s make one second, in which an unhindered body covers about 1 unit.
    constexpr float kStep = 0.02f, kSpeed = 1.0f;
    Object& crawler = scene.create("ReachCrawler");
    crawler.transform().setPosition(points.front() + Vec3(0, 0.02f, 0));
    auto& body = crawler.add<CharacterMovement>();
    body.radius = check.crawlRadius;
    // Standing height equals crouching height, so the body stays low whichever of the two the
    // physics uses.
    body.height = body.crouchHeight = check.crawlHeight;
    body.center = Vec3(0, check.crawlHeight / 2, 0);
    body.stepOffset = check.crawlStep;
    body.warpToTransform();
    size_t stuck = 0;
    // Point 0 is where the body starts, so it can never be the one not reached; that leaves 0 free
    // to mean success.
    for (size_t next = 1; next < points.size() && !stuck; ++next) {
        float best = INFINITY, lastBest = INFINITY;
        for (int i = 0;; ++i) {
            const Vec3 to = points[next] - crawler.transform().position();
            const Vec2 flat(to.x, to.z);
            const float left = glm::length(flat);
            // Arrival is judged on the ground plane alone. The height is compared afterwards, so a
            // body that ends up below a point on a ledge has not reached it.
            if (left < 0.15f) {
                if (std::abs(to.y) > 0.5f) stuck = next;
                break;
            }
            // Keeps the closest approach rather than the current distance, so sliding back and
            // forth does not pass for headway.
            best = std::min(best, left);
            // No headway for a second, or far too long: the body is caught on something.
            if (i % 50 == 49) {
                // lastBest starts infinite, so the first test, at i = 49, cannot fail for lack of
                // headway. Later, going from 1.40 to 1.37 gains only 0.03 and counts as caught.
                // The time limit is looked at only once a second too, so it first strikes at i =
                // 3049, after about 61 seconds.
                if (lastBest - best < 0.05f || i > 50 * 60) {
                    stuck = next;
                    break;
                }
                lastBest = best;
            }
            // Dividing by `left` has no zero case, because anything nearer than 0.15 has already
            // left the loop.
            const Vec2 step = flat / left * std::min(left, kSpeed * kStep);
            body.moveDirection = Vec3(step.x, 0, step.y);
            body.step(kStep);
        }
    }
    // Removed at once, so that the next crawl does not meet this body.
    scene.destroyNow(crawler);
    return stuck;
}

// True for a randomly placed object and for everything parented below one; it decides whether a
// fault names the variant.
bool movedBy(const Object& o, const std::vector<RandomPos*>& placed) {
    for (const RandomPos* r : placed)
        if (&r->object() == &o || o.transform().isChildOf(r->transform())) return true;
    return false;
}

void checkScene(Scene& scene, const SceneBuilder& builder, std::vector<std::string>& errors) {
    std::vector<Object*> objects;
    for (Object* root : scene.roots())
        collect(*root, objects);
    const std::vector<ReachCheck*> checks = all<ReachCheck>(objects);
    if (checks.empty()) return;
    // The first ReachCheck sets the distances, the body's size and the number of variants for the
    // whole scene, while crawls are taken from all of them.
    const ReachCheck& check = *checks.front();
    const std::vector<NavMeshSurface*> surfaces = all<NavMeshSurface>(objects);
    // Without a mesh every walking test would fail, so one line is told and the rest is skipped.
    // Only the first surface is baked.
    if (surfaces.empty() || !surfaces.front()->bake()) {
        errors.push_back(fmt::format("{}: ReachCheck needs a navigation mesh, and the scene made none",
                                     builder.whereOf(check.object())));
        return;
    }
    std::vector<Object*> starts;
    // A RisingPoint that names no point is itself the start.
    for (RisingPoint* r : all<RisingPoint>(objects))
        starts.push_back(r->point ? r->point.get() : &r->object());
    // The run goes on without a start: the loops over starts do nothing, but the crawls and the
    // enemies' routes are still tested.
    if (starts.empty())
        errors.push_back(
            fmt::format("{}: ReachCheck needs a start point (RisingPoint)", builder.whereOf(check.object())));

    // What players act on is what the look ray offers them: active things tagged "pickup".
    std::vector<Object*> targets;
    for (Object* o : objects)
        if (o->activeInHierarchy() && o->compareTag("pickup")) targets.push_back(o);
    const std::vector<RandomPos*> placed = all<RandomPos>(objects);
    const std::vector<Hideplace*> hidePlaces = all<Hideplace>(objects);

    SceneReach reach(scene, builder, check, errors);
    for (const ReachCheck* c : checks)
        for (const CrawlWay& way : c->crawls) {
            std::vector<Vec3> points;
            for (const Ref<Object>& p : way.points)
                if (p) points.push_back(p->transform().position());
            // Empty references were left out of `points`, so a differing size means one is
            // missing. Equal sizes also keep both lists in step, which lets `stuck` index
            // way.points below.
            if (points.size() < 2 || points.size() != way.points.size()) {
                errors.push_back(fmt::format("{}: a crawl needs two points or more, each an object",
                                             builder.whereOf(c->object())));
                continue;
            }
            const Object& first = *way.points.front();
            if (const size_t stuck = crawl(scene, check, points))
                errors.push_back(fmt::format("{}: a crouching player cannot get from {} to {}",
                                             builder.whereOf(*way.points[stuck]),
                                             way.points[stuck - 1]->path(), way.points[stuck]->path()));
            // The far end must join the ground that each start can walk on, or getting through the
            // crawl would lead nowhere.
            for (Object* s : starts)
                if (!reach.walks(s->transform().position(), points.back(), check.enemyReach))
                    errors.push_back(fmt::format("{}: the crawl from {} comes out where {} cannot walk to",
                                                 builder.whereOf(*way.points.back()), first.path(),
                                                 s->path()));
            // The two ends may lie on walkable ground, so only the points between them are tested;
            // a crawl of two points has none.
            for (size_t i = 1; i + 1 < points.size(); ++i)
                if (navigationOf(scene).mesh().samplePosition(points[i], 0.5f).found)
                    errors.push_back(fmt::format("{}: an enemy could walk into the crawl at {}",
                                                 builder.whereOf(*way.points[i]), way.points[i]->path()));
        }
    // At least one round runs, even when `variants` is 0 or less.
    for (int variant = 0; variant < std::max(1, check.variants); ++variant) {
        for (RandomPos* r : placed) {
            if (r->pos.empty()) continue;
            // Each list wraps at its own length. With lists of 2 and 3 places, variant 4 takes
            // places 0 and 1, and it needs 6 variants to meet every pairing.
            const Object* place = r->pos[static_cast<size_t>(variant) % r->pos.size()].get();
            if (!place) continue;
            r->transform().setPosition(place->transform().position());
            if (r->useRotation) r->transform().setRotation(place->transform().rotation());
        }
        for (Object* t : targets) {
            const Vec3 at = aimPoint(*t);
            for (Object* s : starts)
                if (!reach.walks(s->transform().position(), at, check.playerReach))
                    reach.fail(*t, fmt::format("{} cannot be reached on foot from {}", t->path(), s->path()),
                               variant, movedBy(*t, placed));
        }
        for (AIController* enemy : all<AIController>(objects)) {
            const Object& e = enemy->object();
            // Read after the placing above, since a variant may have moved the enemy itself.
            const Vec3 spawn = e.transform().position();
            if (const Waypoints* w = e.get<Waypoints>())
                for (const Waypoint& p : w->waypoints) {
                    const Object* point = p.point.get();
                    if (point && !reach.walks(spawn, point->transform().position(), check.enemyReach))
                        reach.fail(*point,
                                   fmt::format("{} cannot walk from where it starts to its waypoint {} ({})",
                                               e.path(), p.idPoint, point->path()),
                                   variant, movedBy(*point, placed));
                }
            // Enemies without a HidePlaceCheck are not asked to reach the hiding places.
            if (!e.get<HidePlaceCheck>()) continue;
            for (const Hideplace* h : hidePlaces)
                for (const PosCheckPlace& pos : h->points)
                    for (const Ref<Object>& r : {pos.posCheck, pos.posFind}) {
                        const Object* point = r.get();
                        if (point && !reach.walks(spawn, point->transform().position(), check.enemyReach))
                            reach.fail(
                                *point,
                                fmt::format("{} cannot walk from where it starts to {} to search it ({})",
                                            e.path(), h->object().path(), point->path()),
                                variant, movedBy(*point, placed));
                    }
        }
    }
}

} // namespace

std::vector<std::string> checkReach(ContentLibrary& library, Device& device) {
    std::vector<std::string> errors;
    DeviceScope scope(device);
    for (const std::string& name : library.buildList()) {
        Scene& scene = device.resetScene(name);
        SceneBuilder builder(library, scene);
        builder.buildScene("scenes/" + name + ".yaml");
        // A scene that does not build is told by the scene check.
        if (builder.finish()) checkScene(scene, builder, errors);
    }
    device.resetScene();
    return errors;
}

} // namespace qf::bake
