// A second window on the current screen showing a buffer, for as long as
// the object lives: a window made directly, without the window commands.
#pragma once
#include "core/editor.h"
#include "text/buffer.h"
#include "text/line.h"
#include "window/window.h"

class ExtraWindow {
public:
    explicit ExtraWindow(Buffer* bp = curbp()) : wp_(new Window{}) {
        wp_->buffer = bp;
        wp_->top_line = bp->header_line->next;
        wp_->pos.dot_line = bp->header_line;
        wp_->rows = 5;
        wp_->next = curwp()->next;
        curwp()->next = wp_;
        bp->window_count++;
    }
    ~ExtraWindow() {
        for (Window* w = first_window(); w != nullptr; w = w->next) {
            if (w->next == wp_) {
                w->next = wp_->next;
                break;
            }
        }
        wp_->buffer->window_count--;
        delete wp_;
    }
    ExtraWindow(const ExtraWindow&) = delete;
    ExtraWindow& operator=(const ExtraWindow&) = delete;
    Window* operator->() const { return wp_; }
    Window* get() const { return wp_; }

private:
    Window* wp_;
};
