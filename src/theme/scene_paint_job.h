// A picture painted into an image on a worker thread, for a painted item to take when the scene
// graph asks for its content. take() never waits for a queue: a paint that no worker has begun is
// painted on the taker's thread instead, and one in progress is waited for.
#pragma once

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// What to paint. `paint` holds copies of everything it draws, so it can run on any thread; it
// paints in item coordinates onto an image of `pixels` at `ratio` device pixels per item pixel.
struct ScenePaintRequest
{
    QSize pixels;
    qreal ratio = 1.0;
    bool antialiased = true;
    std::function<void(QPainter &)> paint;
};

// Paints `request` on the calling thread: a transparent image with the picture on it.
QImage paintSceneImage(const ScenePaintRequest &request);

class ScenePaintJob
{
public:
    // Queues the paint on Qt's global thread pool.
    static std::shared_ptr<ScenePaintJob> start(ScenePaintRequest request);

    QSize pixels() const { return _pixels; }
    qreal ratio() const { return _ratio; }

    // The painted image, once; afterwards the job holds nothing.
    QImage take();
    // Nobody will take it: a paint not begun is not made, a finished one is let go at once.
    void cancel();

    explicit ScenePaintJob(ScenePaintRequest request);

private:
    enum class State { queued, painting, done, cancelled };

    void run();

    const QSize _pixels;
    const qreal _ratio;
    std::mutex _mutex;
    std::condition_variable _finished;
    State _state = State::queued;
    ScenePaintRequest _request; // until painted
    QImage _image;
};
