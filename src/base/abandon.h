// What must not outlive a process that ends at once. A second interrupt
// ends the program without unwinding; before it does, the undo of every
// piece of work in flight runs: a publish's temporary file is removed (the
// destination was never touched), a program started on our behalf is ended.
//
//   OnAbandon guard([path] { ::unlink(path.c_str()); });  // while the file is ours
#pragma once

#include <functional>
#include <list>

namespace kelmor {

class OnAbandon {
 public:
  // Registers the undo until the guard goes; when the process is already
  // being abandoned, runs it at once instead.
  explicit OnAbandon(std::function<void()> undo);
  ~OnAbandon();
  OnAbandon(const OnAbandon&) = delete;
  OnAbandon& operator=(const OnAbandon&) = delete;

 private:
  std::list<std::function<void()>>::iterator entry_;
  bool registered_ = false;
};

// Runs every registered undo once, from any thread; from then on each new
// guard runs its undo at once. Called just before the process ends.
void AbandonProcess();

}  // namespace kelmor
