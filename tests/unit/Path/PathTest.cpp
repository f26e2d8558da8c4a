// Paths: internal points and lengths of straight and smooth paths, positions at fractions,
// editing, the path list, and the PATH chunk with its damage checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Path/Path_Main.h"
#include "unit/Runner/GameFileFixture.h"

namespace {

// Checks path geometry, the shared list of paths and the loading of paths from a game file. The
// geometry tests build a path in memory, edit it and compare its internal points, lengths and
// positions with values worked out by hand; no separate recompute call comes between an edit and a
// check. The list tests address one global list by slot number, so it is emptied after each of
// them. The file tests write a small game and load it, first intact and then with one word in or
// behind the PATH chunk overwritten, which must be refused.
struct Point {
    float x, y;
};


// Kind, closed flag and precision are set before the points, so each added point meets the final
// settings. Every point gets speed 100; tests that need varying speeds add their points
// themselves.
void Fill(CPath& path, std::initializer_list<Point> points, uint32_t kind, bool closed, int32_t precision = 4) {
    path.SetKind(kind);
    path.SetClosed(closed);
    path.SetPrecision(precision);
    for (const Point& p : points) path.AddPoint(p.x, p.y, 100);
}

// Each failure prints the fraction, since callers check several in a row and the reported line is
// the one in here.
void ExpectAt(const CPath& path, float fraction, float x, float y, float speed) {
    float px, py, ps;
    path.GetPosition(fraction, &px, &py, &ps);
    EXPECT_FLOAT_EQ(px, x) << "at " << fraction;
    EXPECT_FLOAT_EQ(py, y) << "at " << fraction;
    EXPECT_FLOAT_EQ(ps, speed) << "at " << fraction;
}

// Compares with exact equality, so it suits only coordinates that a float holds exactly, such as
// 87.5 and 12.5.
bool HasInternalPoint(const CPath& path, float x, float y) {
    for (int32_t i = 0; i < path.GetInternalCount(); ++i)
        if (path.GetInternalPoint(i).x == x && path.GetInternalPoint(i).y == y) return true;
    return false;
}

TEST(Path, ANewPathIsClosedWithPrecision4AndClosesItsStraightLine) {
    CPath path;
    EXPECT_TRUE(path.GetClosed());
    EXPECT_EQ(path.GetPrecision(), 4);
    path.AddPoint(0, 0, 100);
    path.AddPoint(30, 0, 100);
    path.AddPoint(30, 40, 100);
    // Three points give four internal ones, because closing a straight path repeats the first
    // point at the end.
    ASSERT_EQ(path.GetInternalCount(), 4);
    EXPECT_EQ(path.GetInternalPoint(3).x, 0);
    EXPECT_EQ(path.GetInternalPoint(3).y, 0);
    // The legs are 30 and 40 at a right angle, so the closing side is 50 and the whole 120.
    // Internal point 2 lies before that side, at 30 + 40 = 70.
    EXPECT_FLOAT_EQ(path.GetLength(), 30 + 40 + 50);
    EXPECT_FLOAT_EQ(path.GetInternalPoint(2).distance, 70);
}

TEST(Path, AnEmptyPathHasNoLengthAndAnswersTheOriginWithSpeed100) {
    CPath path;
    EXPECT_EQ(path.GetLength(), 0);
    // Speed 100 is the answer of a path without internal points; it differs from the speed 1 that
    // GetPoint gives for an index outside the path.
    for (float f : {-1.0f, 0.0f, 0.5f, 2.0f}) ExpectAt(path, f, 0, 0, 100);
    float cx = 1, cy = 1;
    path.GetCentre(&cx, &cy);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
}

TEST(Path, PositionsInterpolateAlongTheLengthAndClampOutsideIt) {
    CPath path;
    path.SetClosed(false);
    path.AddPoint(0, 0, 100);
    path.AddPoint(30, 40, 50);   // 50 long
    path.AddPoint(30, 90, 150);  // 50 more
    EXPECT_FLOAT_EQ(path.GetLength(), 100);
    ExpectAt(path, -0.5f, 0, 0, 100);
    // A quarter of 100 is 25 units, half way along the first leg: (15, 20), with speed (100 + 50)
    // / 2 = 75. At 0.75 the same holds for the second leg, where the speed is (50 + 150) / 2 =
    // 100.
    ExpectAt(path, 0.25f, 15, 20, 75);
    ExpectAt(path, 0.5f, 30, 40, 50);
    ExpectAt(path, 0.75f, 30, 65, 100);
    ExpectAt(path, 1.5f, 30, 90, 150);
    EXPECT_FLOAT_EQ(path.XPosition(0.25f), 15);
    EXPECT_FLOAT_EQ(path.YPosition(0.25f), 20);
    EXPECT_FLOAT_EQ(path.SpeedPosition(0.25f), 75);
}

// The curve bends around each inner point between the midpoints of its two legs. Half way through
// that piece, x is 50/4 + 100/2 + 100/4 = 87.5 and y is 50/4 = 12.5, both exact in a float.
TEST(Path, ASmoothOpenPathRunsThroughTheQuarterPointsOfItsPieces) {
    CPath path;
    Fill(path, {{0, 0}, {100, 0}, {100, 100}}, 1, false, 4);
    ASSERT_GT(path.GetInternalCount(), 3);
    EXPECT_EQ(path.GetInternalPoint(0).x, 0);
    EXPECT_EQ(path.GetInternalPoint(0).y, 0);
    // The middle of the piece from (50, 0) to (100, 50) around (100, 0).
    EXPECT_TRUE(HasInternalPoint(path, 87.5f, 12.5f));
    const SPathInternalPoint& last = path.GetInternalPoint(path.GetInternalCount() - 1);
    EXPECT_EQ(last.x, 100);
    EXPECT_EQ(last.y, 100);
    // The midpoints of the legs are never points of the curve.
    EXPECT_FALSE(HasInternalPoint(path, 50, 0));
    // The curve is shorter than the corner it rounds.
    EXPECT_LT(path.GetLength(), 200);
    // The straight line between the two ends is the shortest possible way, so it bounds the length
    // from below.
    EXPECT_GT(path.GetLength(), 100 * std::sqrt(2.0f));
}

TEST(Path, PrecisionIsClampedAndZeroMakesASmoothPathStraight) {
    CPath path;
    Fill(path, {{0, 0}, {100, 0}, {100, 100}}, 1, false, 12);
    EXPECT_EQ(path.GetPrecision(), 8);
    path.SetPrecision(-3);
    EXPECT_EQ(path.GetPrecision(), 0);
    // With no subdivision only the two ends of the open path remain, so its length is the direct
    // line from (0, 0) to (100, 100), not the 200 along the corner.
    ASSERT_EQ(path.GetInternalCount(), 2);
    EXPECT_FLOAT_EQ(path.GetLength(), 100 * std::sqrt(2.0f));
    // Closed and smooth at precision 0: no point to close with, no length.
    path.SetClosed(true);
    EXPECT_EQ(path.GetInternalCount(), 0);
    EXPECT_EQ(path.GetLength(), 0);
    ExpectAt(path, 0.5f, 0, 0, 100);
}

TEST(Path, AClosedSmoothPathEndsWhereItBegins) {
    CPath path;
    Fill(path, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1, true, 3);
    const int32_t n = path.GetInternalCount();
    ASSERT_GT(n, 4);
    // The ends must be equal bit for bit, not merely near, so that the loop closes without a gap.
    EXPECT_EQ(path.GetInternalPoint(0).x, path.GetInternalPoint(n - 1).x);
    EXPECT_EQ(path.GetInternalPoint(0).y, path.GetInternalPoint(n - 1).y);
    // The square's rounded corners stay inside it.
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_GE(path.GetInternalPoint(i).x, 0);
        EXPECT_LE(path.GetInternalPoint(i).x, 100);
    }
}

TEST(Path, KindsOtherThanStraightAndSmoothAreStraight) {
    CPath path;
    for (uint32_t kind : {2u, uint32_t(-1)}) {
        // Kind 1 comes first in each round, so that a 0 afterwards shows the odd value was turned
        // into straight and not just ignored.
        path.SetKind(1);
        path.SetKind(kind);
        EXPECT_EQ(path.GetKind(), 0) << kind;
    }
}

TEST(Path, PointsAreInsertedChangedDeletedAndReadWithinTheirRange) {
    CPath path;
    path.SetClosed(false);
    EXPECT_EQ(path.AddPoint(10, 0, 100), 0);
    EXPECT_EQ(path.AddPoint(30, 0, 100), 1);
    // Inserting at 1 puts the new point before the old point 1, which moves up to index 2.
    path.InsertPoint(1, 20, 0, 50);
    path.InsertPoint(5, 99, 99, 99);  // past the end: nothing
    path.InsertPoint(-1, 99, 99, 99);
    ASSERT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path.GetPoint(1).x, 20);
    EXPECT_EQ(path.GetPoint(1).speed, 50);
    path.ChangePoint(2, 40, 0, 100);
    // Index 3 is the first one past the three points, so this must change nothing. The length is
    // then 40 - 10 = 30, and 40 - 20 = 20 once the first point is deleted.
    path.ChangePoint(3, 0, 0, 0);
    EXPECT_FLOAT_EQ(path.GetLength(), 30);
    path.DeletePoint(0);
    path.DeletePoint(7);
    ASSERT_EQ(path.GetCount(), 2);
    EXPECT_FLOAT_EQ(path.GetLength(), 20);
    SPathPoint outside = path.GetPoint(9);
    EXPECT_EQ(outside.x, 0);
    EXPECT_EQ(outside.y, 0);
    EXPECT_EQ(outside.speed, 1);
    path.Clear();
    EXPECT_EQ(path.GetCount(), 0);
    EXPECT_EQ(path.GetLength(), 0);
}

TEST(Path, ShapeChangesWorkAboutTheCentre) {
    CPath path;
    Fill(path, {{0, 0}, {40, 0}, {40, 20}}, 0, false);
    float cx, cy;
    path.GetCentre(&cx, &cy);
    // The centre is that of the bounding box, 0..40 by 0..20. The mean of the three points would
    // be about (26.7, 6.7).
    EXPECT_EQ(cx, 20);
    EXPECT_EQ(cy, 10);

    // The steps build on each other. Point 0 starts at (0, 0), mirrors to (40, 0), flips to (40,
    // 20), scales about (20, 10) to (20 + 20 * 0.5, 10 + 10 * 2) = (30, 30), and shifts back to
    // (0, 0).
    path.Mirror();
    EXPECT_EQ(path.GetPoint(0).x, 40);
    EXPECT_EQ(path.GetPoint(2).x, 0);
    path.Flip();
    EXPECT_EQ(path.GetPoint(0).y, 20);
    EXPECT_EQ(path.GetPoint(2).y, 0);
    path.Rescale(0.5f, 2);
    EXPECT_EQ(path.GetPoint(0).x, 30);
    EXPECT_EQ(path.GetPoint(0).y, 30);
    path.Shift(-30, -30);
    EXPECT_EQ(path.GetPoint(0).x, 0);
    EXPECT_EQ(path.GetPoint(0).y, 0);

    CPath turn;
    Fill(turn, {{0, 0}, {20, 0}}, 0, false);  // centre (10, 0)
    turn.Rotate(90);                          // counter-clockwise on screen: y grows downwards
    EXPECT_NEAR(turn.GetPoint(0).x, 10, 1e-4);
    EXPECT_NEAR(turn.GetPoint(0).y, 10, 1e-4);
    EXPECT_NEAR(turn.GetPoint(1).x, 10, 1e-4);
    EXPECT_NEAR(turn.GetPoint(1).y, -10, 1e-4);
}

TEST(Path, ReverseAndAppendKeepEveryPoint) {
    CPath path;
    Fill(path, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0, false);
    path.Reverse();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(path.GetPoint(i).x, 4 - i);
    // Source and target are one list here, so a loop that followed its growing count would not
    // end. Exactly eight points show that the old four were added once.
    path.Append(path);  // appending itself doubles its points
    ASSERT_EQ(path.GetCount(), 8);
    EXPECT_EQ(path.GetPoint(4).x, 4);
    EXPECT_EQ(path.GetPoint(7).x, 1);
    CPath copy;
    copy.Assign(path);
    EXPECT_EQ(copy.GetCount(), 8);
    // A new path starts closed, so an open copy proves that the flag was taken over along with the
    // points.
    EXPECT_FALSE(copy.GetClosed());
    EXPECT_FLOAT_EQ(copy.GetLength(), path.GetLength());
}

// Slot numbers and the default names built from them depend on an empty list, so each test has to
// leave none of its paths behind.
class PathList : public ::testing::Test {
protected:
    void TearDown() override { Path_DeleteAll(); }
};

TEST_F(PathList, AddDuplicateAssignAndDeleteKeepTheirSlots) {
    EXPECT_EQ(Path_Add(), 0);
    EXPECT_STREQ(Path_GetName(0), "__newpath0");
    Path_Get(0)->AddPoint(5, 5, 100);
    // The copy goes into a new slot at the end and is named after that slot, not after its source.
    EXPECT_EQ(Path_Duplicate(0), 1);
    EXPECT_STREQ(Path_GetName(1), "__newpath1");
    EXPECT_EQ(Path_Get(1)->GetCount(), 1);
    EXPECT_EQ(Path_Duplicate(7), -1);
    // Deleting empties the slot without moving the later ones, so path 1 keeps its index. A second
    // delete finds nothing and says so.
    EXPECT_TRUE(Path_Delete(0));
    EXPECT_FALSE(Path_Delete(0));
    EXPECT_STREQ(Path_GetName(0), "<undefined>");
    EXPECT_EQ(Path_Find("__newpath1"), 1);
    EXPECT_EQ(Path_Find("__newpath0"), -1);
    // An empty destination slot gets a new path; a destination outside the list does not.
    EXPECT_TRUE(Path_Assign(0, 1));
    ASSERT_TRUE(Path_Exists(0));
    EXPECT_EQ(Path_Get(0)->GetCount(), 1);
    // The list has two slots, so 2 is just outside it. In the next line the target is fine but
    // source 5 does not exist.
    EXPECT_FALSE(Path_Assign(2, 1));
    EXPECT_FALSE(Path_Assign(0, 5));
}

// The PATH chunk: a game file with two paths and an empty slot between them.
class PathChunk : public GameFileTest {
protected:
    // The slot between the two paths is marked as not present, to show that later paths keep their
    // index. The curve's precision 11 lies above the limit of 8 that SetPrecision applies.
    static std::vector<uint8_t> Game() {
        PathSpec square;
        square.name = "pth_square";
        square.closed = true;
        square.points = {{0, 0, 100}, {10, 0, 50}, {10, 10, 100}};
        PathSpec empty;
        empty.present = false;
        PathSpec curve;
        curve.name = "pth_curve";
        curve.kind = 1;
        curve.precision = 11;  // kept as the file says
        curve.points = {{0, 0, 100}, {100, 0, 100}, {100, 100, 100}};
        return MakeGame({}, [&](GameFileWriter& w) { WritePaths(w, {square, empty, curve}); });
    }
};

TEST_F(PathChunk, PathsLoadWithTheirNamesKindsAndPoints) {
    ASSERT_TRUE(Load(Game()));
    // The count includes the empty slot, so it is a count of slots and not of paths.
    ASSERT_EQ(Paths.count, 3);
    EXPECT_EQ(Path_Find("pth_square"), 0);
    EXPECT_FALSE(Path_Exists(1));
    const CPath* square = Path_Get(0);
    EXPECT_TRUE(square->GetClosed());
    EXPECT_EQ(square->GetCount(), 3);
    EXPECT_EQ(square->GetPoint(1).speed, 50);
    // Despite its name the path has three points: two legs of 10 and a closing diagonal of 10 *
    // sqrt(2).
    EXPECT_FLOAT_EQ(square->GetLength(), 20 + 10 * std::sqrt(2.0f));
    const CPath* curve = Path_Get(2);
    EXPECT_EQ(curve->GetKind(), 1);
    EXPECT_FALSE(curve->GetClosed());
    EXPECT_EQ(curve->GetPrecision(), 11);
    EXPECT_TRUE(HasInternalPoint(*curve, 87.5f, 12.5f));
}

// Walks the chunks from offset 8, behind the outer header. Each has a four-byte name and a
// four-byte size, so the next one begins 8 + size further on. Since the search starts at 8, the
// answer 0 can only mean that no PATH chunk was found.
uint32_t PathChunkAt(const std::vector<uint8_t>& bytes) {
    for (uint32_t at = 8; at + 8 <= bytes.size(); at += 8 + ReadU32(bytes.data() + at + 4))
        if (std::memcmp(bytes.data() + at, "PATH", 4) == 0) return at;
    return 0;
}

// The damage is a plain function pointer, so the lambdas in the table cannot capture; the bytes
// and the chunk offset come in as arguments. The message needs to be only a part of the console
// output.
struct PathDamage {
    const char* name;
    void (*damage)(std::vector<uint8_t>& bytes, uint32_t chunk);
    const char* message;
};

class DamagedPathChunk : public PathChunk, public ::testing::WithParamInterface<PathDamage> {};

TEST_P(DamagedPathChunk, IsRefusedWithTheDamageMessage) {
    std::vector<uint8_t> bytes = Game();
    // Words are overwritten in place and the file keeps its size, so the chunk search and the
    // headers around it still work.
    GetParam().damage(bytes, PathChunkAt(bytes));
    std::string console;
    EXPECT_FALSE(Load(bytes, &console));
    EXPECT_NE(console.find(GetParam().message), std::string::npos) << console;
}

// The first entry's offset and its point count word.
uint32_t FirstEntry(const std::vector<uint8_t>& b, uint32_t chunk) { return ReadU32(b.data() + chunk + 12); }

// Counted from the chunk's start, the path count is at 8 and the first entry's file offset at 12.
// In an entry, the name's offset is at 0 and the point count at 16. A count of 0x40000000 also
// tests the arithmetic: times 4 it is 2^32, which wraps to 0 in 32 bits.
const PathDamage kPathDamages[] = {
    {"CountOverTheChunk", [](auto& b, uint32_t c) { WriteU32(b.data() + c + 8, 4000); },
     "chunk PATH, offset"},
    {"EntryOutsideTheFile", [](auto& b, uint32_t c) { WriteU32(b.data() + c + 12, 0xFFFFFF00u); },
     "a path entry lies outside the file"},
    {"PointsPastTheEnd", [](auto& b, uint32_t c) { WriteU32(b.data() + FirstEntry(b, c) + 16, 0x40000000u); },
     "a path's points run past the end of the file"},
    {"NameOutsideTheFile", [](auto& b, uint32_t c) { WriteU32(b.data() + FirstEntry(b, c), 0xFFFFFFF0u); },
     "a path's name lies outside the file"},
};

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedPathChunk, ::testing::ValuesIn(kPathDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
