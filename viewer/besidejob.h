// Runs widget-free work beside the GUI thread and hands its outcome to the
// GUI thread, as long as the widget that asked for it still exists. When that
// widget goes, the outcome is dropped on the worker thread and the work is
// asked to stop (it looks at its stop flag when it can).
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace beside {

// Set when the owner is gone: the work may end early, its outcome is dropped.
using StopFlag = std::atomic<bool>;

template <class R> struct Outcome {
    std::optional<R> value; // empty when the work threw
    std::string error;      // then the exception's message
};

namespace detail {

// What the worker and the owner share: the receiver of the outcome, cleared
// under the lock when the owner goes, so that nothing is posted to it after.
struct Link {
    std::mutex m;
    QObject* receiver = nullptr;
    StopFlag stop{false};
};

// A child of the owner that takes the outcome; goes with the owner.
class Receiver : public QObject {
  public:
    Receiver(QObject* owner, std::shared_ptr<Link> link);
    ~Receiver() override;

  private:
    std::shared_ptr<Link> link_;
};

// Starts `job` on the shared pool; the pool is drained before the
// application object goes, so no work outlives it.
void start(std::function<void()> job);

// Calls the start hook, if one is set.
void started();

// Posts `deliver` to the receiver, unless the owner is gone.
void post(const std::shared_ptr<Link>& link, std::function<void()> deliver);

} // namespace detail

// Runs work(stop) on a worker thread, then done(Outcome<R>) on the GUI thread
// unless `owner` has been destroyed by then. `work` must not touch widgets.
template <class R>
void run(QObject* owner, std::function<R(const StopFlag&)> work, std::function<void(Outcome<R>)> done) {
    auto link = std::make_shared<detail::Link>();
    link->receiver = new detail::Receiver(owner, link);
    detail::start([link, work = std::move(work), done = std::move(done)] {
        detail::started();
        auto out = std::make_shared<Outcome<R>>();
        try {
            out->value.emplace(work(link->stop));
        } catch (const std::exception& e) {
            out->error = e.what();
        } catch (...) {
            out->error = "Unbekannter Fehler";
        }
        detail::post(link, [out, done] { done(std::move(*out)); });
    });
}

// Waits for every job that has been started (tests, and the end of the program).
void waitForAll();

// For tests: called on the worker thread as each job starts, before its work
// (an empty function: nothing). A hook that waits holds the job there.
void setStartHook(std::function<void()> hook);

} // namespace beside
