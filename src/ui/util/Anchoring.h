// Design positions in twips, and windows that grow. Every window places its
// controls at the design positions, which make its minimum size; an anchored
// control keeps its distance to the edges it is anchored to, so a control held
// by both left and right (or top and bottom) stretches as the window grows.
#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace tabulon::ui {

// Twips to pixels at 96 dpi.
inline int twipsToPixels(int twips) {
    return (twips + 7) / 15;
}

// Puts a control at its design position (twips).
void placeTwips(QWidget* w, int left, int top, int width, int height);

enum Anchor : unsigned {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
    AnchorTopLeft = AnchorLeft | AnchorTop,
    AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};

class Anchoring : public QObject {
public:
    // The client's present size becomes its minimum (design) size; it may no
    // longer be fixed. Owned by the client.
    explicit Anchoring(QWidget* client);

    // Keeps w's present geometry as its design geometry and moves or stretches
    // it with the given edges of the client. Unanchored controls stay put.
    void anchor(QWidget* w, unsigned edges);
    // The general form: each edge of w follows that share (0 to 1) of the
    // client's growth. Two lists stacked in one column share the height this
    // way: the upper one's bottom and the lower one's top follow, say, 0.4.
    struct Shares {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    void anchor(QWidget* w, Shares shares);
    // The geometry for a design rectangle after the client grew by `growth`.
    static QRect arrange(const QRect& design, Shares shares, QSize growth);
    static Shares sharesOf(unsigned edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    struct Entry {
        QWidget* widget;
        QRect design;
        Shares shares;
    };
    QWidget* m_client;
    QSize m_designSize;
    QList<Entry> m_entries;
};

} // namespace tabulon::ui
