/*
 * Paints a picture into an image on a pool thread, or on the thread that takes it when no worker
 * has begun. Whoever moves the state out of queued under the mutex also moves the request out, so
 * at most one thread paints it. The painting itself runs outside the lock, and its result is
 * stored only if the job was not cancelled meanwhile.
 */
#include "theme/scene_paint_job.h"

#include <QPainter>
#include <QThreadPool>

#include <utility>

QImage paintSceneImage(const ScenePaintRequest &request)
{
    if (request.pixels.isEmpty() || !request.paint)
        return {};
    QImage image(request.pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(request.ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, request.antialiased);
    request.paint(painter);
    return image;
}

ScenePaintJob::ScenePaintJob(ScenePaintRequest request)
    : _pixels(request.pixels), _ratio(request.ratio), _request(std::move(request))
{ }

std::shared_ptr<ScenePaintJob> ScenePaintJob::start(ScenePaintRequest request)
{
    auto job = std::make_shared<ScenePaintJob>(std::move(request));
    // The captured pointer keeps the job alive until run() returns, even if its owner has let it
    // go.
    QThreadPool::globalInstance()->start([job] { job->run(); });
    return job;
}

void ScenePaintJob::run()
{
    ScenePaintRequest request;
    {
        const std::lock_guard lock(_mutex);
        if (_state != State::queued)
            return;
        _state = State::painting;
        request = std::exchange(_request, {});
    }
    QImage image = paintSceneImage(request);
    const std::lock_guard lock(_mutex);
    if (_state == State::cancelled)
        return;
    _image = std::move(image);
    _state = State::done;
    _finished.notify_all();
}

QImage ScenePaintJob::take()
{
    std::unique_lock lock(_mutex);
    if (_state == State::queued) {
        // The pool has not come to it yet: painting it here is sooner than waiting for a worker.
        _state = State::cancelled;
        const ScenePaintRequest request = std::exchange(_request, {});
        lock.unlock();
        return paintSceneImage(request);
    }
    // Passes at once when the job is done or cancelled; a cancelled job gives a null image.
    _finished.wait(lock, [this] { return _state != State::painting; });
    _state = State::cancelled;
    return std::exchange(_image, QImage());
}

void ScenePaintJob::cancel()
{
    const std::lock_guard lock(_mutex);
    _state = State::cancelled;
    _request = {};
    _image = QImage();
}
