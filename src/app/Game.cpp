#include "app/Game.h"

#include <SFML/OpenGL.hpp>
#include <SFML/Window/Event.hpp>
#include <cstdlib>
#include <iostream>

#include "app/GlContextHold.h"
#include "app/LibraryMessages.h"
#include "app/SystemClock.h"
#include "app/platform/Platform.h"
#include "play/PlayScene.h"
#include "scene/DeviceInput.h"
#include "scene/Keyboard.h"
#include "title/MenuScene.h"

namespace {

const unsigned ICON_SIZE = 32;

bool loadSounds(Game& game) {
    return game.selectBuffer.loadFromFile("data/select.wav") &&
           game.scoreBuffer.loadFromFile("data/score.wav") &&
           game.limitBuffer.loadFromFile("data/limit.wav") &&
           game.scrambleBuffer.loadFromFile("data/scramble.wav") &&
           game.levelUpBuffer.loadFromFile("data/levelup.wav");
}

// The window icon call reads exactly 32x32 pixels, so a picture of any other
// size is refused rather than read past its end.
bool loadIcon(sf::Image& icon) {
    return icon.loadFromFile("data/brimvex.png") &&
           icon.getSize() == sf::Vector2u(ICON_SIZE, ICON_SIZE);
}

// Creates the window with vsync on and tells whether vsync can work. The
// graphics library says it cannot only once per process, and already while a
// window is made (creating one switches vsync off first), so both calls are
// listened to and the answer is kept for later windows.
bool createSyncedWindow(sf::RenderWindow& window, const sf::VideoMode& mode, sf::Uint32 style) {
    static bool vsyncRefused = false;
    const LibraryMessages messages;
    window.create(mode, "Brimvex!", style, sf::ContextSettings(0, 0, 0, 2, 0));
    window.setVerticalSyncEnabled(true);
    vsyncRefused = vsyncRefused || messages.said("vertical sync not supported");
    return !vsyncRefused;
}

// The graphics library asks for a place of its own, which the desktops that
// honour it may show partly off the screen or across two monitors: the game
// puts its window in the middle of the work area of the monitor the player is
// looking at, frame and all. Asked before the window is made, for the desktops
// that keep the place a window is made at (there the frame is not known yet);
// once it is there, the window moves only when the desktop has left it where
// some of it is out of sight (off every monitor's work area, or across two),
// or when the early place could not be asked for.
class WindowPlacer {
public:
    void beforeMaking(sf::Vector2u size) {
        const DesktopLayout layout = desktopLayout();
        if (!layout.monitors.empty()) {
            asked = placeNextWindow(placeOnDesktop(layout, FrameExtents(), size), size);
        }
    }
    void afterMaking(sf::RenderWindow& window) const {
        const sf::WindowHandle handle = window.getSystemHandle();
        const DesktopLayout layout = desktopLayout();
        if (layout.monitors.empty() || (asked && wholeOnOneMonitor(windowFrame(handle), layout))) {
            return;
        }
        window.setPosition(placeOnDesktop(layout, frameExtents(handle), window.getSize()));
    }
    // A full-screen window is made as large as the whole screen, across every
    // monitor of it; some window managers fit it to one, others leave it so
    // (and with none nothing does): it is made to fill the monitor the player
    // is looking at.
    void fillOneMonitor(sf::RenderWindow& window) const {
        const DesktopLayout layout = desktopLayout();
        if (layout.monitors.size() < 2 ||
            fillsOneMonitor(windowFrame(window.getSystemHandle()), layout)) {
            return;
        }
        fillMonitor(window.getSystemHandle(), layout.monitors[chooseMonitor(layout)].whole);
    }

private:
    bool asked = false;
};

}  // namespace

Game::Game(bool fullscreen, float step)
    : fullscreen(fullscreen),
      step(step),
      input(new DeviceInput),
      controls(new Keyboard(*input)),
      clock(new SystemClock) {}

Game::~Game() {
    delete nextScene;
    delete scene;
    delete controls;
    delete input;
    delete clock;
}

bool Game::init() {
    readSave();
    if (!loadSounds(*this) || !loadIcon(icon)) {
        return false;
    }
    auto* menu = new MenuScene();
    if (!menu->init(*this)) {
        delete menu;
        return false;
    }
    setScene(menu);
    createWindow();
    return true;
}

void Game::createWindow() {
    const sf::VideoMode mode =
        fullscreen ? sf::VideoMode::getDesktopMode() : sf::VideoMode(960, 720, 32);
    sf::Uint32 style = sf::Style::Titlebar | sf::Style::Close;
    if (fullscreen) {
        style |= sf::Style::Fullscreen;
    }
    WindowPlacer placer;
    if (!fullscreen) {
        placer.beforeMaking(sf::Vector2u(mode.width, mode.height));
    }
    if (!createSyncedWindow(window, mode, style)) {
        clock->vsyncUnavailable();
    }
    if (fullscreen) {
        placer.fillOneMonitor(window);
    } else {
        placer.afterMaking(window);
    }
    if (icon.getSize() == sf::Vector2u(ICON_SIZE, ICON_SIZE)) {
        window.setIcon(ICON_SIZE, ICON_SIZE, icon.getPixelsPtr());
    }
    view.reset(sf::FloatRect(0.0f, 0.0f, 320.0f, 240.0f));
    window.setView(view);
}

void Game::run() {
    // Taken while the window's context is current, so the lock borrows it.
    window.setActive(true);
    const GlContextHold hold;
    watchForShutdown(*this);
    clock->restart();
    accumulator = 0.0f;
    while (pass()) {
    }
}

bool Game::pass() {
    // A logout, the terminal closing or Ctrl-C end the game as its close request does.
    if (shutdownRequested() && window.isOpen()) {
        closeAndSave();
    }
    if (!window.isOpen() || quit) {
        if (window.isOpen()) {
            window.close();
        }
        return false;
    }
    // Where the game paces its own frames, this waits until the pass must
    // start for its frame to be ready when it is due: the input it reads is
    // then as fresh as the frame allows.
    clock->passStarting();
    input->newPass();
    sf::Event event;
    while (window.pollEvent(event)) {
        handleEvent(event);
    }
    // The close request (or the session's end) has written the save: nothing
    // may score after it.
    if (quit || !window.isOpen()) {
        return true;
    }
    accumulator += clock->restart();
    while (accumulator >= step) {
        if (nextScene != nullptr) {
            break;
        }
        scene->update(*this);
        accumulator -= step;
    }
    // A scene asked for in an update becomes current at once; this pass draws
    // nothing and the new scene gets the time still accumulated.
    if (nextScene != nullptr) {
        setScene(nextScene);
        nextScene = nullptr;
        return true;
    }
    window.clear(sf::Color(0, 0, 0, 255));
    scene->draw(window);
    showWhenDue();
    return true;
}

// Where the game paces its own frames, a frame is drawn to the end first and
// then waits for its time, the way a synced display holds it: only the copy to
// the screen is left, so frames reach the screen on a steady beat however long
// each took to draw.
void Game::showWhenDue() {
    if (clock->pacesFrames()) {
        glFinish();
    }
    clock->frameReady();
    window.display();
}

void Game::handleEvent(const sf::Event& event) {
    switch (event.type) {
        case sf::Event::Closed:
            closeAndSave();
            break;
        case sf::Event::LostFocus:
            controls->enabled = fullscreen;
            break;
        case sf::Event::GainedFocus:
            controls->enabled = true;
            break;
        default:
            break;
    }
}

// A game already ending by `quit` has nothing left to write: at the session's
// end on Windows the save was written last by the session handler.
void Game::closeAndSave() {
    window.close();
    if (!quit) {
        writeSave();
    }
}

void Game::setScene(Scene* next) {
    if (scene != nullptr) {
        scene->leave();
        delete scene;
    }
    scene = next;
    scene->enter();
}

void Game::toMenuScene() {
    writeSave();
    delete nextScene;
    nextScene = new MenuScene();
    if (!nextScene->init(*this)) {
        std::cerr << "Failed to initialize the menu scene" << std::endl;
        std::exit(1);
    }
}

void Game::toPlayScene(bool practiceGame) {
    practice = practiceGame;
    delete nextScene;
    nextScene = new PlayScene();
    if (!nextScene->init(*this)) {
        std::cerr << "Failed to initialize the play scene" << std::endl;
        std::exit(1);
    }
}

void Game::playSound(std::size_t voice, const sf::SoundBuffer& buffer) {
    sounds[voice].setBuffer(buffer);
    sounds[voice].play();
    if (soundPlayed) {
        soundPlayed(voice, buffer);
    }
}

sf::Vector2f Game::pointer() const {
    return input->pointer(window);
}

bool Game::leftButtonHeld() const {
    return input->leftButtonHeld();
}

bool Game::escapeHeld() const {
    return input->keyHeld(sf::Keyboard::Escape);
}
