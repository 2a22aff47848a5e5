#pragma once

// The editor as the framework base sees it: the graphics object that owns the controls. The
// graphics layer implements it; IPlugBase owns the attached editor and frees it with the
// instance.
class IPlugEditor {
public:
    virtual ~IPlugEditor() = default;

    // Every control bound to parameter index takes the value; when normalized is false the value
    // is the parameter's real value and the editor converts it. Controls are set as "from the
    // plug-in": redrawn, never sent back as a user edit.
    // Thread: any thread that holds the instance lock (parameter application, attach, recall).
    virtual void SetControlsFromParam(int index, double value, bool normalized) = 0;

    // Creates the drawing surface; called once by IPlugBase::AttachGui.
    // Thread: constructing thread, under the instance lock.
    virtual void PrepareDrawBitmaps() {}
};
