// The game's web build in headless Chromium: what a player meets in the page, with a mouse and with
// fingers. Each test runs in a fresh browser profile (its own IndexedDB and cache).
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launch } from './lib/browser.mjs';
import { desktopShots } from './lib/desktop.mjs';
import { GamePage, parseGameLine, parseStoreLine } from './lib/game.mjs';
import { webRoot } from './lib/paths.mjs';
import { blockMeans, meanDifference, spread } from './lib/pixels.mjs';
import { holds, readSave } from './lib/save.mjs';
import { serve } from './lib/server.mjs';

// A whole level takes the bot about two minutes of frames at 60 a second; a slow machine gets room.
const levelTimeout = 15 * 60 * 1000;
const startTimeout = 60 * 1000;
const playButton = [160, 413];
const seasonCard = [384, 512];

const inputs = {
    mouse: { viewport: { width: 600, height: 800 } },
    touch: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 },
};

let server;
let browser;

before(async () => {
    assert.ok(existsSync(join(webRoot, 'index.html')), `no page in ${webRoot}: run scripts/build-web`);
    server = await serve({ root: webRoot });
    browser = await launch();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

async function fresh(input) {
    return browser.newContext(inputs[input]);
}

function tap(game, input, [x, y]) {
    return input === 'touch' ? game.touchTap(x, y) : game.click(x, y);
}

async function settled(game, ms = 1500) {
    await game.page.waitForTimeout(ms);
}

// The screens as the desktop program draws them on a fresh save, and with one level played.
let references;
function desktopReferences() {
    references ??= {
        fresh: desktopShots(`wait 2\nshot main.png\ntap ${playButton.join(' ')}\nwait 3\nshot seasons.png\n` +
            `tap ${seasonCard.join(' ')}\nwait 3\nshot levels.png\nquit\n`),
        played: desktopShots(`wait 2\ntap ${playButton.join(' ')}\nwait 3\ntap ${seasonCard.join(' ')}\nwait 3\n` +
            `shot levels.png\nquit\n`, { levels: 1 }),
    };
    return references;
}

// How far the canvas is from a desktop screenshot, on the whole picture or on some of its 12 × 16 blocks.
async function distance(context, shot, reference, blocks) {
    const [a, b] = [await blockMeans(context, shot), await blockMeans(context, reference)];
    if (!blocks) return meanDifference(a, b);
    return meanDifference(blocks.map((i) => a[i]), blocks.map((i) => b[i]));
}

// The level buttons' blocks in the 12 × 16 grid (64 design units a block): level 2's, and level 3's.
const levelTwoBlocks = [5 * 12 + 4, 5 * 12 + 5, 6 * 12 + 4, 6 * 12 + 5];
const levelThreeBlocks = [5 * 12 + 6, 5 * 12 + 7, 6 * 12 + 6, 6 * 12 + 7];

// The main screen takes taps on Play once its button has come in: a second into the screen, when it
// tells the host to show the home screen's extras (the button's entry ends 0.8 s in).
async function mainScreenReady(game, from = 0) {
    await game.waitForLine('scene MainScreen', { from, timeout: startTimeout });
    const shown = game.lines.indexOf('scene MainScreen', from);
    await game.waitForLine('host mainScreenTrue', { from: shown, timeout: startTimeout });
}

// Taps from the main screen through the seasons to season 1's levels.
async function openLevels(game, input) {
    let from = game.mark();
    await mainScreenReady(game, from);
    await game.waitForData();
    await settled(game);
    await tap(game, input, playButton);
    await game.waitForLine('scene MainLevelScreen', { from });
    await settled(game, 2500);
    from = game.mark();
    await tap(game, input, seasonCard);
    await game.waitForLine('scene SubLevelScreen', { from });
    await settled(game, 2500);
}

describe('the page', () => {
    for (const input of Object.keys(inputs)) {
        test(`shows the main screen, and a ${input} tap on Play opens the seasons`, async () => {
            const context = await fresh(input);
            const game = await GamePage.open(context, server.url);
            await game.waitForState('running', startTimeout);
            await game.waitForLine('scene MainScreen', { timeout: startTimeout });
            await settled(game);
            const { fresh: desktop } = desktopReferences();
            const main = await game.canvasShot();
            assert.ok(spread(await blockMeans(context, main)) > 10, 'the canvas is blank');
            const mainDistance = await distance(context, main, desktop.main);
            assert.ok(mainDistance < 12, `the main screen is ${mainDistance.toFixed(1)} away from the desktop's`);

            await game.waitForData();
            const from = game.mark();
            await tap(game, input, playButton);
            await game.waitForLine('scene MainLevelScreen', { from });
            await settled(game, 2500);
            const seasons = await game.canvasShot();
            const seasonsDistance = await distance(context, seasons, desktop.seasons);
            assert.ok(seasonsDistance < 12, `the seasons are ${seasonsDistance.toFixed(1)} away from the desktop's`);
            assert.deepEqual(game.errors, []);
            await context.close();
        });
    }

    // The packages' names carry their contents' hash; data.json lists them.
    const packages = () => JSON.parse(readFileSync(join(webRoot, 'data.json'), 'utf8')).packages;
    for (const which of ['first', 'rest']) {
        test(`says so in the page when the ${which} data package cannot be downloaded`, async () => {
            const pkg = packages().find((p) => p.name === which);
            assert.ok(pkg, `data.json lists no ${which} package`);
            server.missing.add(`/${pkg.data}`);
            const context = await fresh('mouse');
            try {
                const game = await GamePage.open(context, server.url);
                await game.waitForState('error', startTimeout);
                const box = game.page.locator('#error');
                assert.ok(await box.isVisible(), 'the error box is hidden');
                assert.match(await box.innerText(), /download|connection/i);
                assert.ok(await game.page.locator('#retry').isVisible(), 'no retry button');

                // Once the package is there again, Retry starts the game.
                server.missing.delete(`/${pkg.data}`);
                await game.page.locator('#retry').click();
                await game.waitForState('running', startTimeout);
                await game.waitForLine('scene MainScreen', { from: game.mark(), timeout: startTimeout });
            } finally {
                server.missing.delete(`/${pkg.data}`);
                await context.close();
            }
        });
    }

    test('in a second tab says the game is open elsewhere, and the first tab plays on', async () => {
        const context = await fresh('mouse');
        const first = await GamePage.open(context, server.url);
        await first.waitForLine('scene MainScreen', { timeout: startTimeout });
        const second = await GamePage.open(context, server.url);
        await second.waitForState('error', startTimeout);
        assert.match(await second.page.locator('#error').innerText(), /open in another tab/i);
        assert.ok(!second.lines.some((l) => l.startsWith('scene ')), 'the second tab started the game');

        await first.page.bringToFront();
        await mainScreenReady(first);
        await first.waitForData();
        const from = first.mark();
        await first.click(...playButton);
        await first.waitForLine('scene MainLevelScreen', { from });
        await context.close();
    });
});

describe('fingers', () => {
    // The drawing screen's sizing step, reached by the bot; a tap on the floor takes the game over from it
    // (the bot lifts its fingers and stops), then two fingers pinch the sticker and the done button ends
    // the sizing: the trace tells the sticker's scale.
    const sticker = [354, 502];
    const floor = [384, 60];
    const sizeDone = [709, 900];
    async function sizeSticker(context, pinch) {
        const game = await GamePage.open(context, server.url, { autoplay: 1, seed: 3 });
        await game.waitForLine('push TattoDrawView', { timeout: levelTimeout });
        await settled(game);
        const from = game.mark();
        await game.touchTap(...floor);
        await game.waitForLine('autoplay done', { from });
        await settled(game, 500);
        if (pinch) await game.pinch(...sticker, ...pinch);
        await settled(game, 500);
        await game.touchTap(...sizeDone);
        const line = parseGameLine(await game.waitForLine(/^game sticker /, { from }));
        const order = game.linesFrom(0, /^game order /).pop();
        await game.close();
        return { scale: Number(line.scale), order };
    }

    test('a two-finger pinch resizes the sticker by the fingers\' spread', async () => {
        const context = await fresh('touch');
        const untouched = await sizeSticker(context, null);
        await context.close();
        const context2 = await fresh('touch');
        const spread = await sizeSticker(context2, [100, 125]);
        await context2.close();
        assert.equal(spread.order, untouched.order, 'the two runs drew different orders');
        const ratio = spread.scale / untouched.scale;
        assert.ok(Math.abs(ratio - 1.25) < 0.06, `the sticker went from ${untouched.scale} to ${spread.scale}`);
    });
});

describe('the save', () => {
    test('the bot plays a level in the page, and after a reload the next level is open', async () => {
        const context = await fresh('mouse');
        const game = await GamePage.open(context, server.url, { autoplay: 1, seed: 7, steps: 4 });
        await game.waitForLine('autoplay done', { timeout: levelTimeout });
        const events = game.lines.map(parseGameLine).filter(Boolean);
        assert.ok(events.some((e) => e.event === 'level-complete' && e.season === '1' && e.day === '1'),
            'no game level-complete season=1 day=1');
        assert.ok(events.filter((e) => e.event === 'paid').length >= 1, 'nobody paid');
        assert.ok(!game.lines.some((l) => l.startsWith('autoplay gave up')), 'the bot gave up');

        const from = game.mark();
        await game.goto(server.url);
        await openLevels(game, 'mouse');
        assert.ok(!game.linesFrom(from, 'store FirstInstall=').length, 'the reloaded game started a new save');
        const shot = await game.canvasShot();
        const { fresh: f, played } = desktopReferences();
        const toPlayed = await distance(context, shot, played.levels, levelTwoBlocks);
        const toFresh = await distance(context, shot, f.levels, levelTwoBlocks);
        assert.ok(toPlayed < 15 && toFresh > 2 * toPlayed,
            `level 2's button is ${toPlayed.toFixed(1)} from an open one and ${toFresh.toFixed(1)} from a locked one`);
        const levelThree = await distance(context, shot, f.levels, levelThreeBlocks);
        assert.ok(levelThree < 15, `level 3 is ${levelThree.toFixed(1)} from a locked button`);
        await context.close();
    });

    test('a reload in the middle of a level keeps every change made before it', async () => {
        const context = await fresh('mouse');
        const game = await GamePage.open(context, server.url, { autoplay: 1, seed: 3, steps: 4 });
        // The first customer's pay-out: coins and flags are written just before it.
        await game.waitForLine(/^game paid /, { timeout: levelTimeout });
        const before = game.lines.length;
        await game.reload();
        const writes = game.lines.slice(0, before).map(parseStoreLine).filter(Boolean);
        assert.ok(writes.length > 10, 'the level wrote nothing to the save');

        await game.waitForLine('scene MainScreen', { from: before, timeout: startTimeout });
        const save = await readSave(game.page);
        assert.ok(save, 'the browser keeps no save');
        // The last value each key was given; only the very last write may have been in flight at the reload.
        const last = new Map(writes);
        const [inFlight] = writes[writes.length - 1];
        const lost = [...last].filter(([key, value]) => key !== inFlight && !holds(save[key], value));
        assert.deepEqual(lost.map(([k, v]) => `${k}=${v} (kept: ${JSON.stringify(save[k]?.value)})`), []);
        assert.ok(!game.linesFrom(before, 'store FirstInstall=').length, 'the reloaded game started a new save');
        await context.close();
    });
});
