// A game controller (SDL's virtual one) feeds the same axes and buttons as
// the keyboard, and one plugged out lets go of them.
#include <SDL.h>
#include <gtest/gtest.h>

#include "backends/gamepad.h"
#include "engine/input.h"

namespace racer {
namespace {

TEST(GamepadTest, ControllerDrivesTheNamedAxesAndButtons) {
  Gamepads pads;
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  Input input;
  pads.Update(input);
  ASSERT_EQ(pads.count(), 1);
  SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(joy, nullptr);

  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32767);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_Y, 1);
  pads.Update(input);
  input.BeginFrame();
  EXPECT_NEAR(input.GetAxis("Horizontal"), -1, 1e-3);
  EXPECT_NEAR(input.GetAxis("Vertical"), 1, 1e-3);
  EXPECT_TRUE(input.GetButton("Handbrake"));
  EXPECT_TRUE(input.GetButtonDown("Engine"));
  EXPECT_FALSE(input.GetButton("Nitrogen"));
  input.EndFrame();

  // A stick resting just off centre is in the dead zone; the left trigger brakes.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 3000);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);  // a released trigger
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_Y, 0);
  pads.Update(input);
  input.BeginFrame();
  EXPECT_EQ(input.GetAxis("Horizontal"), 0);
  EXPECT_NEAR(input.GetAxis("Vertical"), -1, 1e-3);
  EXPECT_TRUE(input.GetButtonUp("Engine"));
  input.EndFrame();

  SDL_JoystickDetachVirtual(index);
  pads.Update(input);
  input.BeginFrame();
  EXPECT_EQ(pads.count(), 0);
  EXPECT_EQ(input.GetAxis("Vertical"), 0);
  EXPECT_FALSE(input.GetButton("Handbrake"));
}

}  // namespace
}  // namespace racer
