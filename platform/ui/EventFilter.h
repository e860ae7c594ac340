#pragma once
// An event filter that runs a function on every event it sees; true stops the
// event. It lives as long as its parent.
#include <QObject>

#include <functional>
#include <utility>

class TEventFilter : public QObject {
public:
  TEventFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> handler)
      : QObject(parent), handler(std::move(handler)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* e) override { return handler(watched, e); }

private:
  std::function<bool(QObject*, QEvent*)> handler;
};
