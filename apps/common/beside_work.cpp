#include "apps/common/beside_work.h"

#include <system_error>
#include <thread>
#include <utility>

namespace {

// The work's taking; none when the work failed (the document then keeps
// what the open gave it).
std::function<void()> Run(const BesideWork::Work& work) {
  try {
    return work();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

// One work from Hold to its taking or its drop. A later Hold makes a new
// one, so that a call posted for an earlier work never takes a later one.
struct BesideWork::State {
  Work held;
  std::thread worker;
  // Written by the worker, read once it has been joined.
  std::function<void()> taking;
  bool pending = false;

  void Join() {
    if (worker.joinable()) worker.join();
  }

  void Finish() {
    if (!pending) return;
    if (held) taking = Run(std::exchange(held, nullptr));
    Join();
    // Done before the taking runs: what the taking calls finds nothing
    // left to finish.
    pending = false;
    if (const std::function<void()> take = std::exchange(taking, nullptr)) take();
  }

  static void Begin(const std::shared_ptr<State>& state, const Post& post) {
    if (!state->held) return;
    if (post) {
      const std::weak_ptr<State> posted = state;
      try {
        // The object joins the thread before the state goes.
        state->worker = std::thread([state = state.get(), work = state->held, post, posted] {
          state->taking = Run(work);
          post([posted] {
            if (const std::shared_ptr<State> alive = posted.lock()) alive->Finish();
          });
        });
        state->held = nullptr;
        return;
      } catch (const std::system_error&) {
        // No thread: the work is done here.
      }
    }
    state->Finish();
  }

  void Drop() {
    Join();
    pending = false;
    held = nullptr;
    taking = nullptr;
  }
};

BesideWork::BesideWork() = default;

BesideWork::~BesideWork() { Drop(); }

void BesideWork::Hold(Work work) {
  Drop();
  state_ = std::make_shared<State>();
  state_->held = std::move(work);
  state_->pending = state_->held != nullptr;
}

void BesideWork::Begin(const Post& post) {
  if (state_) State::Begin(state_, post);
}

std::function<void()> BesideWork::BeginLater(Post post) const {
  return [held = std::weak_ptr<State>(state_), post = std::move(post)] {
    if (const std::shared_ptr<State> state = held.lock()) State::Begin(state, post);
  };
}

bool BesideWork::Pending() const { return state_ && state_->pending; }

void BesideWork::Finish() {
  // Kept alive while its taking runs, whatever the taking does to this
  // object.
  if (const std::shared_ptr<State> state = state_) state->Finish();
}

void BesideWork::Drop() {
  if (state_) state_->Drop();
}
