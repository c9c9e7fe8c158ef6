// A dialog that paints a frame of five images behind its children: the inside image tiled over the
// middle, the two side images repeated down the sides, the top image (the header, as wide as the
// dialog) and the bottom image. The children are ordinary sprites drawn after it.
#pragma once

#include "toolkit/dialog/Dialog.h"

class FramedDialog : public Dialog {
public:
    // The side images begin this far inside the dialog's rectangle: what the player sees of the dialog
    // lies between them.
    static constexpr int kSideInset = 13;

    // Each image is held (a null one is left out of the frame).
    FramedDialog(int x, int y, int width, int height, SurfaceHolder* left, SurfaceHolder* right, SurfaceHolder* top,
                 SurfaceHolder* bottom, SurfaceHolder* inside);
    ~FramedDialog() override;

    unsigned instanceSize() override { return sizeof(FramedDialog); }
    void draw(Surface* target) override;

    SurfaceHolder* getTopImage() const { return topImage.get(); }
    SurfaceHolder* getLeftImage() const { return leftImage.get(); }
    SurfaceHolder* getRightImage() const { return rightImage.get(); }
    SurfaceHolder* getBottomImage() const { return bottomImage.get(); }
    SurfaceHolder* getInsideImage() const { return insideImage.get(); }

private:
    Ref<SurfaceHolder> topImage;
    Ref<SurfaceHolder> leftImage;
    Ref<SurfaceHolder> rightImage;
    Ref<SurfaceHolder> bottomImage;
    Ref<SurfaceHolder> insideImage;
};
