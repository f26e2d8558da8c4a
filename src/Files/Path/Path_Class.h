#pragma once
// A path: a list of points (x, y, speed) and the dense polyline that instances follow, its
// internal points, with the length along it. A straight path joins its points; a smooth one is
// a subdivided curve through the midpoints between them. Every change recomputes the polyline.
#include <cstdint>

class GameImage;

struct SPathPoint {
    float x, y, speed;
};

struct SPathInternalPoint {
    float x, y, speed;
    float distance;  // the length of the polyline from the first internal point
};

class CPath {
public:
    CPath() = default;
    ~CPath();
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    // Reads an entry of the "PATH" chunk at offset (its name word first); false when the entry
    // or its points leave the image (damage reported).
    bool LoadFromChunk(GameImage& image, uint32_t offset);
    // Copies kind, closed, precision and all points.
    void Assign(const CPath& other);
    void Clear();
    // Replaces the points with count records (kind, closed and precision stay).
    void AssignPoints(const SPathPoint* points, int32_t count);
    // Appends a point; its index.
    int32_t AddPoint(float x, float y, float speed);
    // index 0 .. count: later points move up; other indices do nothing.
    void InsertPoint(int32_t index, float x, float y, float speed);
    // index 0 .. count - 1, else nothing.
    void ChangePoint(int32_t index, float x, float y, float speed);
    void DeletePoint(int32_t index);
    // Any kind other than 0 (straight) and 1 (smooth) becomes 0.
    void SetKind(uint32_t kind);
    void SetClosed(bool closed);
    // Clamped to 0 .. 8.
    void SetPrecision(int32_t precision);
    void Reverse();
    void Shift(float dx, float dy);
    // Appends the other's points (the other may be this path).
    void Append(const CPath& other);
    // Mirror, flip, rotate (degrees) and rescale about the centre.
    void Mirror();
    void Flip();
    void Rotate(float angle);
    void Rescale(float xscale, float yscale);
    // The middle of the points' extent; (0, 0) for an empty path.
    void GetCentre(float* x, float* y) const;

    // The point record; x 0, y 0, speed 1 for an index outside the points.
    SPathPoint GetPoint(int32_t index) const;
    // The position and point speed at a fraction of the length (0, 0 and 100 without points).
    void GetPosition(float fraction, float* x, float* y, float* speed) const;
    float XPosition(float fraction) const;
    float YPosition(float fraction) const;
    float SpeedPosition(float fraction) const;
    float GetLength() const { return m_length; }
    int32_t GetCount() const { return m_count; }
    int32_t GetKind() const { return m_kind; }
    bool GetClosed() const { return m_closed != 0; }
    int32_t GetPrecision() const { return m_precision; }
    int32_t GetInternalCount() const { return m_internalCount; }
    const SPathInternalPoint& GetInternalPoint(int32_t index) const { return m_internal[index]; }

    // A line strip through the path; absolute draws it at its own coordinates, otherwise moved
    // so that it starts at (x, y).
    void Draw(float x, float y, bool absolute) const;

private:
    void ReservePoints(int32_t capacity);
    void AddInternal(const SPathPoint& point);
    void SmoothSegment(int32_t depth, const SPathPoint& start, const SPathPoint& control, const SPathPoint& end);
    void ComputeStraight();
    void ComputeSmooth();
    void ComputeLength();
    void ComputeInternal();
    // Shift by minus the centre, transform every point, shift back.
    template <typename Transform>
    void AboutCentre(Transform transform);

    int32_t m_pointCapacity = 0;
    SPathPoint* m_points = nullptr;
    int32_t m_internalCapacity = 0;
    SPathInternalPoint* m_internal = nullptr;
    int32_t m_count = 0;
    int32_t m_kind = 0;
    uint8_t m_closed = 1;
    int32_t m_precision = 4;
    int32_t m_internalCount = 0;
    float m_length = 0;
};
