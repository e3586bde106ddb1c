// The part of an open that the first picture does not need (the drawing
// model of a mesh, the mesh's texture coordinates, the drawing-model cache
// and the preview), done beside the user's first look at the mesh: held at
// the open, begun once the window shows the document, run on a worker
// thread of its own and handed over on the window's thread.
//
// The work reads only what nobody changes while it runs (the mesh on the
// screen) and what it owns; what it makes goes to the document through the
// taking it returns, which runs on the window's thread, once: when the
// worker's posted call arrives, or earlier, when something needs the result
// first (Finish). Whatever would change what the work reads drops it first
// (Drop, the object's end), which waits for a work under way.
#pragma once

#include <functional>
#include <memory>

class BesideWork {
 public:
  // Runs on the worker; gives the taking, run on the window's thread.
  using Work = std::function<std::function<void()>()>;
  // Hands a call to the window's thread, from the worker.
  using Post = std::function<void(std::function<void()>)>;

  BesideWork();
  // Drops the work.
  ~BesideWork();
  BesideWork(const BesideWork&) = delete;
  BesideWork& operator=(const BesideWork&) = delete;

  // Keeps the work for Begin; a work held or under way before is dropped.
  void Hold(Work work);
  // Begins the work held on a worker thread, which posts the taking through
  // `post` when the work is done. Without a thread the work is done and
  // taken here. Nothing when no work is held.
  void Begin(const Post& post);
  // A call that does Begin(post) for the work held now, if it still is
  // then: what the window runs once it shows the document, which may have
  // gone or have another work by that time.
  std::function<void()> BeginLater(Post post) const;
  // Whether a work is held or under way and not yet taken.
  bool Pending() const;
  // On the window's thread: the work held done here, or the one under way
  // waited for, and taken. Nothing when none is pending.
  void Finish();
  // Waits for a work under way; what it made is dropped, and a work only
  // held is never done.
  void Drop();

 private:
  struct State;
  std::shared_ptr<State> state_;
};
